#pragma once
#include "output/charts/Canvas.h"

#include <string>

// Writes the text with its start at (x, y), turned by `angle` tenths of a degree counter-clockwise
// (900 writes upwards), in Arial of the given size (8 unless told) with the colour and weight of
// the canvas font. The canvas font is as it was
// afterwards; the brush is left clear, so later texts have no background either.
void DrawRotatedText(const std::string& text, int x, int y, ChartCanvas& canvas, double angle, int size = 8);
