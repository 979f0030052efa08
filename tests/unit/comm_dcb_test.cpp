// Mode strings into device control blocks: both forms, the MODE
// abbreviations, the fields left as they were, and the refusals (which
// leave the block untouched).
#include <gtest/gtest.h>

#include "sys/comm_dcb.h"

namespace vk {
namespace {

using namespace dcb_flag;

// A block that differs from the defaults in every field a string can set,
// so that "left as it was" is visible.
Dcb start() {
  Dcb d;
  d.id = 5;
  d.baud = 1200;
  d.byte_size = 5;
  d.parity = SPACEPARITY;
  d.stop_bits = ONE5STOPBITS;
  d.flags = binary | out_x | in_x | dtr_disable;
  d.xon_lim = 7;
  return d;
}

TEST(CommDcb, ModeStrings) {
  struct Case {
    const char* text;
    uint8_t id;
    uint32_t baud;
    uint8_t size, parity, stop;
    uint16_t flags;
  };
  constexpr uint16_t kept = binary | dtr_disable;  // what the fifth field leaves alone
  const Case cases[] = {
      {"COM1:9600,n,8,1", 0, 9600, 8, NOPARITY, ONESTOPBIT, kept},
      {"com2:96,E,7,2", 1, 9600, 7, EVENPARITY, TWOSTOPBITS, kept},
      {"COM9 11,o,6,1.5", 8, 110, 6, ODDPARITY, ONE5STOPBITS, kept},
      {"COM3:19,m,8,1,x", 2, 19200, 8, MARKPARITY, ONESTOPBIT, kept | out_x | in_x},
      {"COM3:19200,s,8,1,P", 2, 19200, 8, SPACEPARITY, ONESTOPBIT,
       kept | outx_cts_flow | outx_dsr_flow | dtr_flow | rts_flow},
      {" COM4: 2400 , n , 8 , 1 ", 3, 2400, 8, NOPARITY, ONESTOPBIT, kept},
      {"COM1:14400", 0, 14400, 5, SPACEPARITY, ONE5STOPBITS, kept},  // the rest kept
      {"COM1:300,,7", 0, 300, 7, SPACEPARITY, ONE5STOPBITS, kept},     // empty fields kept
      {"COM1:115200,n,4,1", 0, 115200, 4, NOPARITY, ONESTOPBIT, kept},  // 4 bits: refused when applied
      // The key form changes only what it names.
      {"COM1: baud=9600 parity=N data=8 stop=1", 0, 9600, 8, NOPARITY, ONESTOPBIT, binary | out_x | in_x | dtr_disable},
      {"COM2:baud=48 xon=off octs=on", 1, 4800, 5, SPACEPARITY, ONE5STOPBITS, binary | dtr_disable | outx_cts_flow},
      {"COM2 dtr=on rts=hs odsr=on to=off idsr=off", 1, 1200, 5, SPACEPARITY, ONE5STOPBITS,
       binary | out_x | in_x | rts_flow | outx_dsr_flow},
      {"COM2 DTR=HS RTS=off stop=2", 1, 1200, 5, SPACEPARITY, TWOSTOPBITS, binary | out_x | in_x | dtr_flow | rts_disable},
  };
  for (const Case& c : cases) {
    Dcb d = start();
    ASSERT_EQ(build_comm_dcb(c.text, d), 0) << c.text;
    EXPECT_EQ(d.id, c.id) << c.text;
    EXPECT_EQ(d.baud, c.baud) << c.text;
    EXPECT_EQ(d.byte_size, c.size) << c.text;
    EXPECT_EQ(d.parity, c.parity) << c.text;
    EXPECT_EQ(d.stop_bits, c.stop) << c.text;
    EXPECT_EQ(d.flags, c.flags) << c.text;
    EXPECT_EQ(d.xon_lim, 7) << c.text;  // never named by a mode string
  }
}

TEST(CommDcb, RefusedStringsLeaveTheBlock) {
  const char* refused[] = {
      "",
      "9600,n,8,1",           // no port
      "LPT1:9600,n,8,1",
      "COM0:9600,n,8,1",
      "COM10:9600,n,8,1",
      "COM1",                 // a name alone defines nothing
      "COM1:",
      "COM1:0,n,8,1",
      "COM1:96x,n,8,1",
      "COM1:9600,q,8,1",
      "COM1:9600,n,9,1",
      "COM1:9600,n,3,1",
      "COM1:9600,n,8,3",
      "COM1:9600,n,8,1,z",
      "COM1:9600,n,8,1,x,1",  // too many fields
      "COM1:,n,8,1",          // the speed is not optional
      "COM1: baud=9600 speed=2",
      "COM1: baud=9600 xon=maybe",
      "COM1: baud=9600 dtr=tg",  // toggling is RTS only
      "COM1: baud=",
      "COM1: baud=9600 parity",
  };
  for (const char* text : refused) {
    Dcb d = start();
    EXPECT_EQ(build_comm_dcb(text, d), -1) << text;
    EXPECT_EQ(d, start()) << text;
  }
}

TEST(CommDcb, PortNames) {
  std::string_view rest;
  EXPECT_EQ(comm_port_of("COM1", &rest), 0);
  EXPECT_EQ(rest, "");
  EXPECT_EQ(comm_port_of("cOm9:", &rest), 8);
  EXPECT_EQ(rest, "");
  EXPECT_EQ(comm_port_of("COM3: baud=1", &rest), 2);
  EXPECT_EQ(rest, " baud=1");
  for (const char* bad : {"COM", "COM0", "COM10", "COM1X", "AUX", "LPT1", " "}) EXPECT_EQ(comm_port_of(bad), -1) << bad;
}

}  // namespace
}  // namespace vk
