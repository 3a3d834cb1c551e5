/*
 * Default values for the base light and its three kinds; each derived constructor runs after the
 * base one has set the colours and the origin.
 */
#include "Renderer_Light.h"

Renderer::Light::Light()
    : ambient(0.0f, 0.0f, 0.0f, 1.0f), diffuse(1.0f, 1.0f, 1.0f, 1.0f), specular(1.0f, 1.0f, 1.0f, 1.0f),
      enabled(true), position(0.0f, 0.0f, 0.0f)
{
}

Renderer::DirectionalLight::DirectionalLight()
{
    // Replaces the base origin, since for this kind the position is the direction it shines in.
    position = Math::Vector3D(0.0f, 0.0f, -1.0f);
}

Renderer::PointLight::PointLight()
    : constantAttenuation(1.0f), linearAttenuation(0.0f), quadraticAttenuation(0.0f)
{
}

Renderer::SpotLight::SpotLight()
    : direction(0.0f, 0.0f, -1.0f), exponent(0.0f), cutOff(180.0f), constantAttenuation(1.0f),
      linearAttenuation(0.0f), quadraticAttenuation(0.0f)
{
}
