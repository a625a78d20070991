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
            ("rating/ClassRatingForm.cpp", "parental_gate/ClassParentalGate.h", None),
            ("parental_gate/ClassParentalGate.cpp", "localization/DigitWords.h", None),
            ("parental_gate/ClassParentalGate.cpp", "promotion_display/ClassPromotionForm.h", "above"),
            ("localization/DigitWords.cpp", "parental_gate/ClassParentalGate.h", "above"),
            ("platform/display/Renderer.cpp", "platform/sdl/DesktopRunner.h", "platform/sdl"),
            ("platform/raster/Picture.cpp", "platform/testing/TestRuntime.h", "platform/testing"),
            ("platform/loop/Scheduler_test.cpp", "platform/testing/TestRuntime.h", None),
            ("platform/raster/Glow.cpp", "platform/display/Renderer.h", "platform/raster includes platform/display"),
            ("platform/raster/GlowFilter_test.cpp", "platform/display/Bitmap.h", "platform/raster includes platform/display"),
            ("platform/display/Renderer.cpp", "platform/raster/Glow.h", None),
            ("platform/json/Json_fuzz.cpp", "platform/testing/FuzzSupport.h", None),
            # The platform's inner floors.
            ("platform/events/EventDispatcher.h", "platform/loop/Subscribers.h", None),
            ("platform/ads/AdExtension.h", "platform/events/Event.h", None),
            ("platform/media/VideoSurface.h", "platform/display/Bitmap.h", None),
            ("platform/Runtime.cpp", "platform/ads/TestAdExtension.h", None),
            ("platform/sdl/DesktopRunner.cpp", "platform/FrameCycle.h", None),
            ("platform/testing/TestRuntime.cpp", "platform/headless/VirtualRunner.h", None),
            ("platform/loop/Loop.h", "platform/events/EventDispatcher.h", "platform/loop includes platform/events"),
            ("platform/text/TextLayout.h", "platform/display/TextField.h", "platform/text includes platform/display"),
            ("platform/display/Stage.h", "platform/device/Device.h", "platform/display includes platform/device"),
            ("platform/net/CurlWebLoader.cpp", "platform/Runtime.h", "runtime's assembly), which sits above"),
            ("platform/net/NetworkMonitor.cpp", "platform/ads/AdExtension.h", "platform/net includes its sibling"),
            ("platform/headless/ScriptRunner.cpp", "platform/sdl/SdlInput.h", "sibling platform/sdl"),
            ("platform/Runtime.cpp", "platform/headless/VirtualRunner.h", "the shared runtime includes platform/headless"),
            ("platform/loop/Loop.cpp", "platform/raster/Picture.h", "platform/loop includes its sibling platform/raster"),
            ("platform/widgets/Button.cpp", "platform/display/Stage.h", "platform/widgets has no floor"),
        ]
        for src, target, why in cases:
            with self.subTest(src=src, target=target):
                got = include_rules.offence(src, target)
                if why is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertIn(why, got)

    def plant(self, headers, planted, content):
        """Runs the checker on a tree of empty `headers` and one `planted` file; returns the run."""
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        for rel, text in [(h, "#pragma once\n") for h in headers] + [(planted, content)]:
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, os.path.join(HERE, "include_rules.py"), tmp],
                              capture_output=True, text=True)

    def test_a_planted_upward_include_fails_with_file_and_line(self):
        run = self.plant(["startup/main.h"], "drawing/Planted.cpp",
                         '#include "drawing/Planted.h"\n\n#include "startup/main.h"\n')
        self.assertEqual(run.returncode, 1)
        self.assertIn('drawing/Planted.cpp:3: #include "startup/main.h"', run.stdout)

    def test_a_planted_upward_include_between_platform_floors_fails_with_file_and_line(self):
        run = self.plant(["platform/display/Stage.h", "platform/loop/Subscribers.h"], "platform/events/Planted.cpp",
                         '#include "platform/events/Planted.h"\n#include "platform/loop/Subscribers.h"\n'
                         '#include "platform/display/Stage.h"\n')
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout.splitlines(),
                         ['platform/events/Planted.cpp:3: #include "platform/display/Stage.h": '
                          'platform/events includes platform/display, which sits above it'])

    def test_a_tree_that_keeps_the_platform_floors_passes(self):
        run = self.plant(["platform/loop/Subscribers.h", "platform/display/Stage.h"], "platform/media/Planted.cpp",
                         '#include "platform/display/Stage.h"\n#include "platform/loop/Subscribers.h"\n')
        self.assertEqual((run.returncode, run.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
