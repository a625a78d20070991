#!/usr/bin/python3
"""Checks the brush looks and the committed sheets: run with `python3 -m unittest` in this folder."""

import os
import unittest

import numpy as np
from PIL import Image

from glow import CELL
from looks import BRUSHES
from make_sheets import ASSETS, COLUMNS, ROWS

BORDER = 4


class LooksTest(unittest.TestCase):
    def test_every_look_comes_back_to_its_first_frame_after_one_cycle(self):
        for name, look in BRUSHES.items():
            with self.subTest(brush=name):
                start = look(0.0).to_rgba8().astype(int)
                again = look(1.0).to_rgba8().astype(int)
                self.assertLessEqual(np.abs(again - start).max(), 1)

    def test_nothing_reaches_the_cell_border_at_any_phase(self):
        for name, look in BRUSHES.items():
            for t in (0.0, 0.2, 0.45, 0.7, 0.95):
                with self.subTest(brush=name, t=t):
                    alpha = look(t).to_rgba8()[..., 3]
                    ring = np.concatenate([alpha[:BORDER].ravel(), alpha[-BORDER:].ravel(),
                                           alpha[:, :BORDER].ravel(), alpha[:, -BORDER:].ravel()])
                    self.assertEqual(ring.max(), 0)

    def test_glowing_looks_have_a_hot_core_and_a_faint_halo(self):
        for name, look in BRUSHES.items():
            if name == "black":
                continue
            with self.subTest(brush=name):
                rgba = look(0.0).to_rgba8().astype(float) / 255
                c = CELL // 2
                core = rgba[c - 3:c + 3, c - 3:c + 3]
                self.assertGreater(core[..., 3].min(), 0.9)
                self.assertGreater((core[..., :3].min(axis=-1)).mean(), 0.6, "core is not near white")
                # part-way out the halo is see-through, so overlapping elements glow instead of piling up flat
                self.assertLess(rgba[c, c + 44, 3], 0.2)


class SheetsTest(unittest.TestCase):
    def test_committed_sheets_are_the_generator_s_output(self):
        for name, look in BRUSHES.items():
            with self.subTest(brush=name):
                sheet = Image.open(os.path.join(ASSETS, name + ".png"))
                self.assertEqual(sheet.mode, "RGBA")
                self.assertEqual(sheet.size, (COLUMNS * CELL, ROWS * CELL))
                pixels = np.asarray(sheet).astype(int)
                # frame 0 is the top-left cell, frame 9 the second cell of the second row
                for k in (0, 9):
                    row, col = divmod(k, COLUMNS)
                    cell = pixels[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL]
                    fresh = look(k / (COLUMNS * ROWS)).to_rgba8().astype(int)
                    self.assertLessEqual(np.abs(cell - fresh).max(), 1, f"frame {k} is stale")


if __name__ == "__main__":
    unittest.main()
