#pragma once

#include "Core_Object.h"
#include "Math_Color.h"
#include "Math_Vector3D.h"

namespace Renderer
{
// A fixed-function light handed to SetLight. A light of this base class
// is stored by the renderer but never sent: only the three kinds below
// say how it shines.
class Light : public Core::Object
{
public:
    Light();

    Math::Color ambient;  // (0, 0, 0, 1)
    Math::Color diffuse;  // (1, 1, 1, 1)
    Math::Color specular; // (1, 1, 1, 1)
    bool enabled;         // true
    // The light's position; for a directional light, the direction it
    // shines in.
    Math::Vector3D position;
};

class DirectionalLight : public Light
{
public:
    // Shines down the negative z axis.
    DirectionalLight();
};

class PointLight : public Light
{
public:
    PointLight();

    float constantAttenuation;  // 1
    float linearAttenuation;    // 0
    float quadraticAttenuation; // 0
};

class SpotLight : public Light
{
public:
    SpotLight();

    Math::Vector3D direction;   // (0, 0, -1)
    float exponent;             // 0
    float cutOff;               // degrees, 180: no cone
    float constantAttenuation;  // 1
    float linearAttenuation;    // 0
    float quadraticAttenuation; // 0
};
} // namespace Renderer
