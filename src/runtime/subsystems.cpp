// The subsystem records and their order: made in the order written here,
// torn down in the reverse one.
#include "runtime/subsystems.h"

#include "db/sql_vocabulary.h"
#include "db/table_vocabulary.h"
#include "dll/dll_call.h"
#include "sound/sound_vocabulary.h"
#include "gfx/draw_vocabulary.h"
#include "mem/area_vocabulary.h"
#include "gfx/print_vocabulary.h"
#include "runtime/dispatch_tables.h"
#include "sys/files.h"
#include "sys/io_ports.h"
#include "sys/modules.h"
#include "sys/programs.h"
#include "sys/serial_ports.h"
#include "runtime/program_image.h"
#include "runtime/startup.h"
#include "ui/controls.h"
#include "ui/dde_client.h"
#include "ui/menus.h"
#include "ui/standard_dialogs.h"
#include "ui/ui_state.h"

namespace vk {

void make_subsystems(Runtime& rt) {
  // The windows first, so they go last: the window stays until everything
  // the program had open is written out and closed.
  rt.subsystems.add(std::make_unique<Ui>());
  // The records of the windows subsystem beside the main window's, gone before it.
  rt.subsystems.add(std::make_unique<Controls>());
  rt.subsystems.add(std::make_unique<Dde>());
  rt.subsystems.add(std::make_unique<Menus>());
  rt.subsystems.add(std::make_unique<StandardDialogs>());
  // The drawing state owns only its own paint surface.
  rt.subsystems.add(std::make_unique<Drawing>());
  // An open print job is ended and written before the window goes.
  rt.subsystems.add(std::make_unique<Printing>());
  // Files before tables: open tables are closed while the files still stand.
  rt.subsystems.add(std::make_unique<Files>());
  rt.subsystems.add(std::make_unique<Tables>(rt.clock));
  rt.subsystems.add(std::make_unique<Sql>());
  rt.subsystems.add(std::make_unique<Ports>());
  rt.subsystems.add(std::make_unique<SerialPorts>());
  rt.subsystems.add(std::make_unique<Modules>());
  // The blocks of area variables, released at the end of the run.
  rt.subsystems.add(std::make_unique<Areas>()).attach(rt.subsystems.get<Ui>().layer);
  // The host libraries of DLL calls, closed before the blocks they were given go.
  rt.subsystems.add(std::make_unique<Dlls>());
  // The sound after the windows: the wave still playing and the recordings
  // are finished before the windows close.
  rt.subsystems.add(std::make_unique<Sound>(rt.clock));
  Programs& started = rt.subsystems.add(std::make_unique<Programs>());
  started.runs_here = [](const std::string& path) {
    return recognise_program_file(path) || executable_image_offset(path) != 0 || is_listing_name(path);
  };
}

void prepare_runtime(Runtime& rt, Host& host) {
  rt.host = &host;
  rt.dispatch = &dispatch_tables();
  make_subsystems(rt);
}

}  // namespace vk
