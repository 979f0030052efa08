"""The peer of calls.vks: the same loops in Python, alone and calling add()
through ctypes; milliseconds of each loop.   usage: ctypes_add.py LIBRARY"""
import ctypes
import sys
import time


def main():
    add = ctypes.CDLL(sys.argv[1]).add
    add.argtypes = (ctypes.c_int32, ctypes.c_int32)
    add.restype = ctypes.c_int32
    t = time.perf_counter()
    for i in range(1000):
        for j in range(1000):
            s = j
    print("loop %d" % round((time.perf_counter() - t) * 1000))
    t = time.perf_counter()
    for i in range(1000):
        for j in range(1000):
            s = add(j, 1)
    print("add %d" % round((time.perf_counter() - t) * 1000))
    return 0 if s == 1000 else 1


if __name__ == "__main__":
    sys.exit(main())
