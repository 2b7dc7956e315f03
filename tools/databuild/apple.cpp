// apple.cpp: the apple, centred on its origin so that it tumbles in place.
#include <algorithm>
#include <cmath>

#include "atlas.h"
#include "models.h"

tds::Scene BuildApple()
{
    tds::Scene scene;
    scene.materials = {MakeMaterial("apple", 255, 255, 255, "apple.jpg")};
    Mesh apple{"apple", "apple", {}, {}, {}};

    const std::vector<ProfilePoint> skin = {
        {0, -12.5f}, {4, -13.6f}, {8, -13.2f}, {11.5f, -10.8f}, {13.8f, -6.2f}, {14.8f, -0.5f},
        {14.4f, 5}, {12.8f, 9.6f}, {9.8f, 12.6f}, {6.2f, 13.4f}, {3, 12.2f}, {0, 10.8f}};
    AddLathe(apple, skin, 24, {0, atlas::kAppleSkinV}, {1, 0});

    // The stem leans a little and the leaf springs from near its foot.
    Mesh stem;
    AddLathe(stem, {{0, 10.5f}, {1.0f, 10.8f}, {0.9f, 16}, {1.2f, 19.5f}, {0, 19.8f}}, 8,
             {atlas::kStemCentre.u - 0.2f, atlas::kStemCentre.v - 0.1f},
             {atlas::kStemCentre.u + 0.2f, atlas::kStemCentre.v + 0.1f});
    stem.Transform([](Vec3 p) { return RotateZ(p - Vec3{0, 11, 0}, -12) + Vec3{0, 11, 0}; });
    apple.Append(stem);

    const Vec3 base{1.0f, 14.5f, 0};
    auto leafPoint = [&](float s, float t) {
        const float length = 13.0f, width = 4.6f * std::pow(std::max(0.0f, std::sin(3.1415927f * s)), 0.7f);
        const float across = (2 * t - 1) * width;
        // Along +x and rising, curling down towards the tip, cupped across.
        return base + Vec3{s * length, s * 5.0f - s * s * 4.0f + std::fabs(across) * 0.25f, across};
    };
    auto leafUv = [](float s, float t) {
        return Vec2{atlas::kLeafBase.u + (atlas::kLeafTip.u - atlas::kLeafBase.u) * s,
                    atlas::kLeafBase.v + (2 * t - 1) * atlas::kLeafHalfWidth};
    };
    // Both faces of the leaf, since the game culls back faces.
    AddSurface(apple, 8, 2, leafPoint, leafUv, false);
    AddSurface(apple, 8, 2, leafPoint, leafUv, true);

    scene.objects.push_back(ToObject(apple));
    return scene;
}
