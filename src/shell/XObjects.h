#pragma once
// The base object of the particle code: a position and an angle.
#include <cstdint>

class TXObject {
public:
    virtual ~TXObject() = default;

    std::uint32_t Tag = 0; // unused
    float X = 0, Y = 0;
    float Angle = 0;

    virtual void Update(float dt) = 0;
    // Aims the angle at (x, y) and returns it.
    virtual double AngleTo(double x, double y);
};
