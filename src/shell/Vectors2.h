#pragma once
// Points and vectors of Singles for the particle code.
#include <cmath>

struct TPoint2 {
    float X = 0, Y = 0;
};

inline TPoint2 operator+(TPoint2 a, TPoint2 b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline TPoint2 operator-(TPoint2 a, TPoint2 b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline TPoint2 operator*(TPoint2 a, TPoint2 b) {
    return {a.X * b.X, a.Y * b.Y};
}
inline TPoint2 operator*(TPoint2 a, float k) {
    return {a.X * k, a.Y * k};
}

inline float VectorLength2(TPoint2 v) {
    return std::sqrt(v.X * v.X + v.Y * v.Y);
}
// A vector of length 0 stays (0, 0).
inline TPoint2 NormalizeVector2(TPoint2 v) {
    const float length = VectorLength2(v);
    if (length == 0.0f) return {0, 0};
    return {v.X / length, v.Y / length};
}
// The direction from a to b in radians.
inline float VectorAngle2(TPoint2 a, TPoint2 b) {
    return std::atan2(b.Y - a.Y, b.X - a.X);
}
