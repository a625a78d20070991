/*
 * Composes, applies and inverts the affine maps that place drawings; a product works right to
 * left, so `parent * child` takes the child's coordinates out to the parent's.
 */
#pragma once
#include <cmath>

namespace platform {

// 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // this applied after `inner`
    Matrix operator*(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d, a * m.tx + c * m.ty + tx,
                b * m.tx + d * m.ty + ty};
    }
    void apply(double& x, double& y) const {
        // Both results are computed before either is stored, because y' still needs the old x.
        const double nx = a * x + c * y + tx, ny = b * x + d * y + ty;
        x = nx;
        y = ny;
    }
    Matrix inverted() const {
        const double det = a * d - b * c;
        // A matrix that flattens the plane has no inverse: the identity comes back, with nothing
        // to tell the caller so.
        if (det == 0) return {};
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool isTranslationOnly() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // Length of the transformed x unit vector, so the sign is lost: scaling(-2, 1) gives 2.
    double scaleX() const { return std::sqrt(a * a + b * b); }
    double scaleY() const { return std::sqrt(c * c + d * d); }
};

} // namespace platform
