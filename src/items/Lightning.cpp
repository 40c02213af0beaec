#include "items/Lightning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace tapfall {

using engine::Vec2;
using engine::Vec3;

namespace {

// 256 unit directions round the circle, worked out once.
struct GradientTable {
    Vec2 at[256];
    GradientTable() {
        for (int i = 0; i < 256; ++i) {
            const float a = float(i) / 256.f * 6.2831853f;
            at[i] = {std::cos(a), std::sin(a)};
        }
    }
};
const GradientTable kGradients;

// A fixed pseudo-random gradient per lattice point.
Vec2 Gradient(int ix, int iy) {
    uint32_t h = uint32_t(ix) * 0x8da6b343u ^ uint32_t(iy) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return kGradients.at[(h >> 8) & 0xffu];
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// floor as an int, without a call into the maths library.
int FloorToInt(float v) {
    const int i = int(v);
    return float(i) > v ? i - 1 : i;
}

}  // namespace

float Lightning::PerlinNoise(float x, float y) {
    const int x0 = FloorToInt(x), y0 = FloorToInt(y);
    const float fx = x - float(x0), fy = y - float(y0);
    auto dot = [&](int ix, int iy) {
        Vec2 g = Gradient(ix, iy);
        return g.x * (x - float(ix)) + g.y * (y - float(iy));
    };
    const float u = Fade(fx), v = Fade(fy);
    const float d00 = dot(x0, y0), d10 = dot(x0 + 1, y0), d01 = dot(x0, y0 + 1), d11 = dot(x0 + 1, y0 + 1);
    const float a = d00 + u * (d10 - d00);
    const float b = d01 + u * (d11 - d01);
    // 2D gradient noise stays within about +-0.71; scaled to fill [-1, 1].
    return std::clamp((a + v * (b - a)) * 1.41f, -1.f, 1.f);
}

void Lightning::Awake() {
    if (!line) line = GetComponent<engine::LineRenderer>();
    auto& random = GetEngine().cosmeticRandom();
    noiseSeed_ = {random.Range(0.f, 1000.f), random.Range(0.f, 1000.f)};
}

void Lightning::SetColor(int color) {
    color_ = color >= 0 && color < int(colors.size()) ? colors[size_t(color)] : defaultColor;
}

void Lightning::OnEnable() { started_ = GetEngine().time().time; }

void Lightning::StartLightning() {
    if (GetEngine().presents()) SetPoints();
}

void Lightning::SetPoints() {
    auto& random = GetEngine().cosmeticRandom();
    const float t = float(GetEngine().time().time) * 9.f;
    posList.assign(kPoints, {});
    // Jitter across the line, so a beam looks alike in every direction.
    const Vec2 d = pos2 - pos1;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 across = len > 1e-5f ? Vec2{-d.y / len, d.x / len} : Vec2{0, 1};
    for (int i = 0; i < kPoints; ++i) {
        const float k = float(i) / float(kPoints);
        Vec2 p = pos1 + d * k;
        if (perlin) {
            const float n = PerlinNoise(noiseSeed_.x + float(i) * 0.7f + t, noiseSeed_.y + t * 0.5f);
            p += across * (n * random.Range(-1.f, 1.f) * amplitude);
        }
        posList[size_t(i)] = p;
    }
    posList.front() = pos1;
    posList.back() = pos2;
    const double age = GetEngine().time().time - started_;
    // Bright at once, fading over its last 0.2 s.
    const float alpha = float(std::clamp((kLifetime - age) / 0.2, 0.0, 1.0));
    if (line) {
        std::vector<Vec3> points;
        points.reserve(posList.size());
        for (auto& p : posList) points.push_back({p.x, p.y, 0});
        line->SetPositions(std::move(points));
        engine::Color c = color_;
        c.a *= alpha;
        line->startColor = engine::Color{1, 1, 1, alpha};
        line->endColor = c;
    }
    if (spark) spark->transform().SetPosition(Vec3{pos2.x, pos2.y, 0});
}

void Lightning::Update() {
    if (GetEngine().time().time - started_ >= kLifetime) {
        GetEngine().Destroy(gameObject());
        return;
    }
    // The beam's shape is all it changes: where nothing is drawn, there is none to work out.
    if (GetEngine().presents()) SetPoints();
}

}  // namespace tapfall
