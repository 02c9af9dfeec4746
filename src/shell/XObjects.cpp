/*
 * Stores an object's heading towards a point.
 */
#include "shell/XObjects.h"

#include "shell/Vectors2.h"

double TXObject::AngleTo(double x, double y) {
    // In radians; a coincident point gives 0.
    Angle = VectorAngle2({X, Y}, {static_cast<float>(x), static_cast<float>(y)});
    return Angle;
}
