#!/usr/bin/env python3
"""Tests of scripts/check-layers.py on small trees made here (ctest runs it; standard library only)."""
import contextlib
import importlib.util
import io
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "check-layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

TABLE = """
band low
area Runtime/A/ Runtime/B/
both Runtime/A Runtime/B
level middle
area Runtime/C/ Runtime/D/
band top
area Runtime/E/ Runtime/F/ Runtime/G/Face.h
level upper
area Runtime/G/
level leaves
area Modules/*
backend vulkan
factory Runtime/GfxDevice/GfxDeviceFactory.cpp
test *Tests.cpp
moved Runtime/A/Old.h Runtime/B/New.h
"""

# A clean tree: A and B use each other (listed), C and D one way, the F piece of G reached from E.
CLEAN = {
    "Runtime/A/A.h": ['Runtime/B/B.h'],
    "Runtime/B/B.h": ['Runtime/A/A.h'],
    "Runtime/C/C.cpp": ['Runtime/A/A.h', 'Runtime/D/D.h'],
    "Runtime/D/D.h": ['Runtime/B/B.h'],
    "Runtime/E/E.cpp": ['Runtime/G/Face.h', 'Runtime/C/C.h'],
    "Runtime/G/Face.h": [],
    "Runtime/G/G.cpp": ['Runtime/E/E.h'],
    "Runtime/A/ATests.cpp": ['Runtime/E/E.h'],
    "Modules/M/M.cpp": ['Modules/N/N.h', 'Runtime/E/E.h'],
    "Modules/N/N.h": [],
    "Runtime/GfxDevice/GfxDeviceFactory.cpp": ['Runtime/GfxDevice/vulkan/Device.h'],
    "Runtime/GfxDevice/vulkan/Device.cpp": ['Runtime/GfxDevice/vulkan/Device.h'],
}
# Runtime/GfxDevice is not in the table above: the clean tree lists it at the top.
TABLE += "level device\narea Runtime/GfxDevice/\n"


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, extra_args=()):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "scripts"))
            with open(os.path.join(root, "scripts", "layers.txt"), "w") as f:
                f.write(TABLE)
            for path, includes in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write("".join(f'#include "{i}"\n' for i in includes))
            out = io.StringIO()
            with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
                status = check_layers.main(["--root", root, *extra_args])
            contents = {}
            for path in files:
                with open(os.path.join(root, path)) as f:
                    contents[path] = f.read()
            return status, out.getvalue(), contents

    def with_change(self, path, includes):
        files = dict(CLEAN)
        files[path] = includes
        return self.run_check(files)

    def test_clean_tree_passes(self):
        status, out, _ = self.run_check(CLEAN)
        self.assertEqual(0, status, out)

    def test_findings(self):
        cases = [
            # (file, its includes, the text the finding must hold)
            ("Runtime/A/A.cpp", ["Runtime/C/C.h"],
             "Runtime/A/A.cpp:1: includes Runtime/C/C.h: Runtime/A (low) may not reach up into Runtime/C (middle)"),
            ("Runtime/D/D.h", ["Runtime/B/B.h", "Runtime/C/C.h"],
             "Runtime/D/D.h:2: includes Runtime/C/C.h: cycle between Runtime/C, Runtime/D"),
            ("Runtime/F/F.cpp", ["Runtime/E/E.h"], None),  # one way inside a band
            ("Runtime/G/Face.h", ["Runtime/E/E.h"],
             "Runtime/E and Runtime/G/Face.h include each other; list 'both Runtime/E Runtime/G/Face.h'"),
            ("Runtime/G/Face.h", ["Runtime/G/G.h"],  # a piece sits below the rest of its folder
             "Runtime/G/Face.h:1: includes Runtime/G/G.h: Runtime/G/Face.h (top) may not reach up into Runtime/G (upper)"),
            ("Modules/N/N.h", ["Modules/M/M.h"], "cycle between Modules/M, Modules/N"),
            ("Runtime/E/Render.cpp", ["Runtime/GfxDevice/vulkan/Device.h"],
             "Runtime/E/Render.cpp:1: includes the graphics back end Runtime/GfxDevice/vulkan/Device.h outside"),
            ("Runtime/Z/Z.cpp", [], "Runtime/Z/: no area of scripts/layers.txt claims its 1 source file(s)"),
            ("Runtime/C/Old.cpp", ["Runtime/A/Old.h"],
             "Runtime/C/Old.cpp:1: includes Runtime/A/Old.h, which moved to Runtime/B/New.h"),
        ]
        for path, includes, finding in cases:
            with self.subTest(path=path, includes=includes):
                status, out, _ = self.with_change(path, includes)
                if finding is None:
                    self.assertEqual(0, status, out)
                else:
                    self.assertEqual(1, status, out)
                    self.assertIn(finding, out)

    def test_fix_moved_rewrites_the_include(self):
        files = dict(CLEAN)
        files["Runtime/C/Old.cpp"] = ["Runtime/A/Old.h"]
        status, out, contents = self.run_check(files, ["--fix-moved"])
        self.assertEqual(0, status, out)
        self.assertEqual('#include "Runtime/B/New.h"\n', contents["Runtime/C/Old.cpp"])


if __name__ == "__main__":
    unittest.main()
