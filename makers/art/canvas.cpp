// Anti-aliased shape filling and compositing on the floating-point canvas.
#include "canvas.h"

Canvas makeCanvas(int width, int height, Colour fill)
{
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign(static_cast<size_t>(width) * height, fill);
    return canvas;
}

Colour rgb(unsigned hex, float alpha)
{
    return Colour{((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

Colour mix(Colour a, Colour b, float t)
{
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void blendPixel(Canvas& canvas, int x, int y, Colour colour, float coverage)
{
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) {
        return;
    }
    Colour& d = canvas.pixels[static_cast<size_t>(y) * canvas.width + x];
    float sa = colour.a * coverage;
    float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f) {
        d = Colour{0, 0, 0, 0};
        return;
    }
    float keep = d.a * (1.0f - sa);
    d.r = (colour.r * sa + d.r * keep) / outA;
    d.g = (colour.g * sa + d.g * keep) / outA;
    d.b = (colour.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void drawCanvas(Canvas& destination, const Canvas& source, int x, int y)
{
    for (int sy = 0; sy < source.height; ++sy) {
        for (int sx = 0; sx < source.width; ++sx) {
            Colour c = source.pixels[static_cast<size_t>(sy) * source.width + sx];
            if (c.a > 0.0f) {
                blendPixel(destination, x + sx, y + sy, c, 1.0f);
            }
        }
    }
}

float sdRoundRect(Point p, float x0, float y0, float x1, float y1, float radius)
{
    float cx = (x0 + x1) * 0.5f;
    float cy = (y0 + y1) * 0.5f;
    float qx = std::fabs(p.x - cx) - ((x1 - x0) * 0.5f - radius);
    float qy = std::fabs(p.y - cy) - ((y1 - y0) * 0.5f - radius);
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The square of the distance from p to the segment from a to b: the capsule's
// and the polygon's edges measure it alike.
static float segmentDistanceSquared(Point p, Point a, Point b)
{
    float px = p.x - a.x;
    float py = p.y - a.y;
    float bx = b.x - a.x;
    float by = b.y - a.y;
    float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    float dx = px - bx * h;
    float dy = py - by * h;
    return dx * dx + dy * dy;
}

float sdCapsule(Point p, Point a, Point b, float radius)
{
    return std::sqrt(segmentDistanceSquared(p, a, b)) - radius;
}

float sdCircle(Point p, Point centre, float radius)
{
    float dx = p.x - centre.x;
    float dy = p.y - centre.y;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

float sdPolygon(Point p, const std::vector<Point>& corners)
{
    float best = 1e30f;
    bool inside = false;
    size_t n = corners.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Point a = corners[j];
        Point b = corners[i];
        best = std::min(best, segmentDistanceSquared(p, a, b));
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    float d = std::sqrt(best);
    return inside ? -d : d;
}

void fillRoundRect(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Colour colour)
{
    fillShape(canvas, static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
              static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1,
              [=](Point p) { return sdRoundRect(p, x0, y0, x1, y1, radius); }, colour);
}

void fillCapsule(Canvas& canvas, Point a, Point b, float radius, Colour colour)
{
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - radius)) - 1;
    int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - radius)) - 1;
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + radius)) + 1;
    int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + radius)) + 1;
    fillShape(canvas, x0, y0, x1, y1, [=](Point p) { return sdCapsule(p, a, b, radius); }, colour);
}

void fillCircle(Canvas& canvas, Point centre, float radius, Colour colour)
{
    fillCapsule(canvas, centre, Point{centre.x + 1e-4f, centre.y}, radius, colour);
}

void fillRing(Canvas& canvas, Point centre, float outer, float inner, Colour colour)
{
    int x0 = static_cast<int>(std::floor(centre.x - outer)) - 1;
    int y0 = static_cast<int>(std::floor(centre.y - outer)) - 1;
    int x1 = static_cast<int>(std::ceil(centre.x + outer)) + 1;
    int y1 = static_cast<int>(std::ceil(centre.y + outer)) + 1;
    fillShape(canvas, x0, y0, x1, y1,
              [=](Point p) {
                  float d = sdCircle(p, centre, 0.0f);
                  return std::max(d - outer, inner - d);
              },
              colour);
}

void fillPolygon(Canvas& canvas, const std::vector<Point>& corners, Colour colour)
{
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Point c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    fillShape(canvas, static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
              static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1,
              [&corners](Point p) { return sdPolygon(p, corners); }, colour);
}

void fillStar(Canvas& canvas, Point centre, float outer, float inner, Colour colour)
{
    // Corner directions of a regular star, so that no trigonometry is needed at run time.
    static const float dirs[10][2] = {
        {0.0f, -1.0f},          {0.5877853f, -0.8090170f}, {0.9510565f, -0.3090170f}, {0.9510565f, 0.3090170f},
        {0.5877853f, 0.8090170f}, {0.0f, 1.0f},             {-0.5877853f, 0.8090170f}, {-0.9510565f, 0.3090170f},
        {-0.9510565f, -0.3090170f}, {-0.5877853f, -0.8090170f},
    };
    std::vector<Point> corners;
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        corners.push_back(Point{centre.x + dirs[i][0] * r, centre.y + dirs[i][1] * r});
    }
    fillPolygon(canvas, corners, colour);
}
