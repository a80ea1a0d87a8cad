// A floating-point RGBA canvas with anti-aliased shapes, the drawing surface of the picture tools.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct Colour {
    float r, g, b, a;
};

// Straight (not premultiplied) alpha, row by row from the top-left corner.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
};

struct Point {
    float x, y;
};

Canvas makeCanvas(int width, int height, Colour fill);
Colour rgb(unsigned hex, float alpha = 1.0f);
Colour mix(Colour a, Colour b, float t);

// Paints colour over the pixel with the given coverage (0..1).
void blendPixel(Canvas& canvas, int x, int y, Colour colour, float coverage);

// Copies source over destination with its top-left corner at (x, y).
void drawCanvas(Canvas& destination, const Canvas& source, int x, int y);

// Signed distances (negative inside) of the basic shapes, in pixel units.
float sdRoundRect(Point p, float x0, float y0, float x1, float y1, float radius);
float sdCapsule(Point p, Point a, Point b, float radius);
float sdCircle(Point p, Point centre, float radius);
float sdPolygon(Point p, const std::vector<Point>& corners);

// Fills every pixel of the box [x0, x1) x [y0, y1) by the signed distance at its centre;
// the edge is anti-aliased over one pixel. paint gives the colour at a pixel centre.
template <typename Distance, typename Paint>
void fillShapePainted(Canvas& canvas, int x0, int y0, int x1, int y1, Distance distance, Paint paint)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, canvas.width);
    y1 = std::min(y1, canvas.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Point p{x + 0.5f, y + 0.5f};
            float coverage = std::clamp(0.5f - distance(p), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blendPixel(canvas, x, y, paint(p), coverage);
            }
        }
    }
}

template <typename Distance>
void fillShape(Canvas& canvas, int x0, int y0, int x1, int y1, Distance distance, Colour colour)
{
    fillShapePainted(canvas, x0, y0, x1, y1, distance, [colour](Point) { return colour; });
}

void fillRoundRect(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Colour colour);
void fillCapsule(Canvas& canvas, Point a, Point b, float radius, Colour colour);
void fillCircle(Canvas& canvas, Point centre, float radius, Colour colour);
void fillRing(Canvas& canvas, Point centre, float outer, float inner, Colour colour);
void fillPolygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour);
// A five-pointed star with one point straight up.
void fillStar(Canvas& canvas, Point centre, float outer, float inner, Colour colour);
