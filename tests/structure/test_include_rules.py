import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import include_rules

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


class IncludeRulesTest(unittest.TestCase):
    def test_the_tree_keeps_the_rules(self):
        self.assertEqual(include_rules.check(ROOT), [])

    def test_rules(self):
        cases = [
            ("drawing/GlowCanvas.cpp", "core/GlobalVarContainer.h", None),
            ("drawing/GlowCanvas.cpp", "platform/display/Stage.h", None),
            ("startup/main.cpp", "drawing/GlowCanvas.h", None),
            ("app/glimmer_main.cpp", "startup/Entry.h", None),
            ("drawing/GlowCanvas.cpp", "drawing/ClassElement.h", None),
            ("drawing/GlowCanvas.cpp", "gtest/gtest.h", None),
            ("tests/Shell_e2e_test.cpp", "app/AppSession.h", None),
            ("platform/sdl/DesktopRunner.cpp", "platform/display/Stage.h", None),
            ("platform/headless/ScriptRunner.cpp", "platform/json/Json.h", None),
            ("drawing/GlowCanvas.cpp", "startup/main.h", "above"),
            ("core/GlobalVarContainer.cpp", "localization/TextBoxFitting.h", "above"),
            ("platform/display/Stage.cpp", "core/CustomEvent.h", "above"),
            ("drawing/ColoringPages.cpp", "rating/ClassRatingForm.h", "sibling"),
            ("promotion/GlobalAff.cpp", "localization/Languages.h", "sibling"),
            ("platform/display/Renderer.cpp", "platform/sdl/DesktopRunner.h", "platform/sdl"),
            ("platform/raster/Picture.cpp", "platform/testing/TestRuntime.h", "platform/testing"),
            ("platform/loop/Scheduler_test.cpp", "platform/testing/TestRuntime.h", None),
            ("platform/raster/Glow.cpp", "platform/display/Renderer.h", "platform/raster includes platform/display"),
            ("platform/raster/GlowFilter_test.cpp", "platform/display/Bitmap.h", "platform/raster includes platform/display"),
            ("platform/display/Renderer.cpp", "platform/raster/Glow.h", None),
        ]
        for src, target, why in cases:
            with self.subTest(src=src, target=target):
                got = include_rules.offence(src, target)
                if why is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertIn(why, got)

    def test_a_planted_upward_include_fails_with_file_and_line(self):
        with tempfile.TemporaryDirectory() as tmp:
            for top in ("drawing", "startup"):
                os.makedirs(os.path.join(tmp, top))
            with open(os.path.join(tmp, "startup", "main.h"), "w") as f:
                f.write("#pragma once\n")
            with open(os.path.join(tmp, "drawing", "Planted.cpp"), "w") as f:
                f.write('#include "drawing/Planted.h"\n\n#include "startup/main.h"\n')
            run = subprocess.run([sys.executable, os.path.join(HERE, "include_rules.py"), tmp],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn('drawing/Planted.cpp:3: #include "startup/main.h"', run.stdout)


if __name__ == "__main__":
    unittest.main()
