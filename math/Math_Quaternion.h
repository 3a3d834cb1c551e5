#pragma once
// Rotation quaternion of the free-flying camera, w first; identity (1, 0, 0, 0).

namespace Math
{
    class Matrix4x4;
    class Vector3D;

    class Quaternion
    {
    public:
        float w;
        float x;
        float y;
        float z;

        Quaternion() : w(1.0f), x(0.0f), y(0.0f), z(0.0f) {}
        Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

        bool operator==(const Quaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
        bool operator!=(const Quaternion& o) const { return !(*this == o); }

        // this = this * other (Hamilton product); safe when other is *this.
        Quaternion& operator*=(const Quaternion& other);

        // Divides by the length; unchanged only when the length is exactly 0.
        void Normalize();

        // Rotation matrix into 16 floats of Matrix4x4 storage.
        static void ToMatrix(const Quaternion& q, float out[16]);
        static void ToMatrix(const Quaternion& q, Matrix4x4& out);

        // Normalises `axis` itself (a zero axis stays zero) and returns the
        // normalised rotation by `degrees` about it.
        static Quaternion FromAxisAngle(Vector3D& axis, float degrees);
    };
}
