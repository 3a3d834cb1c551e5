// Quality metrics from the poses a runner reports, the same function for
// every engine: never an engine's own numbers.

#include <algorithm>
#include <cmath>
#include <limits>

#include "PeerBench.h"

namespace PeerBench
{

using PhysicsScenes::Motion;
using PhysicsScenes::Shape;

namespace
{
// This is the horizontal half-extent the pair sweep uses: the radius for a circle, the half width
// for a box.
double HalfWidth(const BodySpec& body)
{
    return body.shape == Shape::Circle ? body.radius : body.halfWidth;
}

// Depth of a circle in a box (centre (bx, by), half sizes hw, hh).
double BoxCircleOverlap(double bx, double by, double hw, double hh, double cx, double cy, double r)
{
    // (qx, qy) is the point of the box nearest the circle's centre, measured from the box's
    // centre.
    const double dx = cx - bx, dy = cy - by;
    const double qx = std::clamp(dx, -hw, hw), qy = std::clamp(dy, -hh, hh);
    if (std::fabs(dx) <= hw && std::fabs(dy) <= hh)
        return r + std::min(hw - std::fabs(dx), hh - std::fabs(dy)); // centre inside the box
    const double distance = std::hypot(dx - qx, dy - qy);
    // For example, dx = 12, dy = 0, hw = 10 and r = 4 give a distance of 2 and a depth of 2.
    return std::max(0.0, r - distance);
}
} // namespace

// This measures how deep the body sinks into the segment's front side. It is zero for a
// zero-length segment, a centre behind the line, or a centre whose projection falls outside the
// segment.
double StaticOverlap(const BodySpec& body, const BodyState& state, const PhysicsScenes::Segment& segment)
{
    const double dx = double(segment.b.x) - segment.a.x, dy = double(segment.b.y) - segment.a.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return 0.0;
    const double ux = dx / length, uy = dy / length;
    // The normal is the left of a→b: a = (0,0) and b = (1,0) give u = (1,0) and n = (0,1).
    const double nx = -uy, ny = ux; // the front
    const double px = double(state.x) - segment.a.x, py = double(state.y) - segment.a.y;
    const double along = px * ux + py * uy;
    const double distance = px * nx + py * ny;
    if (distance < 0.0 || along < 0.0 || along > length)
        return 0.0;
    // A box's reach is its support distance along the normal. On a flat segment it is the half
    // height, so a centre 15 above the line with half height 16 gives depth 1.
    const double reach = body.shape == Shape::Circle
                             ? double(body.radius)
                             : body.halfWidth * std::fabs(nx) + body.halfHeight * std::fabs(ny);
    return std::max(0.0, reach - distance);
}

double BodyOverlap(const BodySpec& a, const BodyState& sa, const BodySpec& b, const BodyState& sb)
{
    if (a.shape == Shape::Circle && b.shape == Shape::Circle)
        return std::max(0.0, double(a.radius) + b.radius - std::hypot(double(sa.x) - sb.x, double(sa.y) - sb.y));
    if (a.shape == Shape::Box && b.shape == Shape::Box)
    {
        const double ox = double(a.halfWidth) + b.halfWidth - std::fabs(double(sa.x) - sb.x);
        const double oy = double(a.halfHeight) + b.halfHeight - std::fabs(double(sa.y) - sb.y);
        // Both axes must overlap, and the smaller overlap is taken: ox = 3 and oy = 1 give 1.
        return ox > 0.0 && oy > 0.0 ? std::min(ox, oy) : 0.0;
    }
    const BodySpec& box = a.shape == Shape::Box ? a : b;
    const BodyState& boxState = a.shape == Shape::Box ? sa : sb;
    const BodySpec& circle = a.shape == Shape::Box ? b : a;
    const BodyState& circleState = a.shape == Shape::Box ? sb : sa;
    return BoxCircleOverlap(boxState.x, boxState.y, box.halfWidth, box.halfHeight, circleState.x, circleState.y,
                            circle.radius);
}

// A body counts as tunnelled when allowed regions exist and it is outside all of them, or when it
// is strictly inside any solid.
bool Tunnelled(const Scene& scene, const BodyState& state)
{
    if (!scene.allowed.empty() &&
        std::none_of(scene.allowed.begin(), scene.allowed.end(),
                     [&](const PhysicsScenes::Region& region) { return region.Contains(state.x, state.y); }))
        return true;
    return std::any_of(scene.solids.begin(), scene.solids.end(), [&](const PhysicsScenes::Region& region) {
        // Strictly inside: a body resting exactly on a surface is not in it.
        return state.x > region.left && state.x < region.right && state.y > region.bottom && state.y < region.top;
    });
}

double Energy(const Scene& scene, const BodyState& state)
{
    // This is energy per unit mass, valid because every body has mass 1: kinetic energy plus
    // gravity times height.
    return 0.5 * (double(state.vx) * state.vx + double(state.vy) * state.vy) + double(scene.gravity) * state.y;
}

QualityMeter::QualityMeter(const Scene& scene) : m_Scene(scene), m_Tunnelled(scene.bodies.size(), 0) {}

void QualityMeter::AddFrame(const std::vector<BodyState>& states, bool measured)
{
    const std::vector<BodySpec>& bodies = m_Scene.bodies;
    // NaN marks bodies with no energy this frame, either absent or not dynamic, and Result skips
    // them.
    std::vector<double> energy(bodies.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<double> depth(bodies.size(), 0.0);
    std::vector<std::size_t> present;
    for (std::size_t i = 0; i < bodies.size(); ++i)
    {
        if (!states[i].present)
            continue;
        present.push_back(i);
        // Non-dynamic bodies still join the pair sweep below as obstacles, but only dynamic bodies
        // are scored.
        if (bodies[i].motion != Motion::Dynamic)
            continue;
        energy[i] = Energy(m_Scene, states[i]);
        // The flag is never cleared, so a body counts once even if it tunnels on many frames.
        if (Tunnelled(m_Scene, states[i]))
            m_Tunnelled[i] = 1;
        // Depth is measured only on measured frames; energy and tunnelling are tracked on every
        // frame.
        if (measured)
            for (const PhysicsScenes::Segment& segment : m_Scene.segments)
                depth[i] = std::max(depth[i], StaticOverlap(bodies[i], states[i], segment));
    }
    if (measured)
    {
        // Pairs by a sweep over the bodies sorted by their left side.
        std::sort(present.begin(), present.end(), [&](std::size_t a, std::size_t b) {
            return states[a].x - HalfWidth(bodies[a]) < states[b].x - HalfWidth(bodies[b]);
        });
        for (std::size_t p = 0; p < present.size(); ++p)
        {
            const std::size_t i = present[p];
            const double right = states[i].x + HalfWidth(bodies[i]);
            for (std::size_t q = p + 1; q < present.size(); ++q)
            {
                const std::size_t j = present[q];
                // Bodies are sorted by their left side, so once one starts at or beyond i's right
                // side, no later body can overlap i horizontally.
                if (states[j].x - HalfWidth(bodies[j]) >= right)
                    break;
                const double overlap = BodyOverlap(bodies[i], states[i], bodies[j], states[j]);
                if (bodies[i].motion == Motion::Dynamic)
                    depth[i] = std::max(depth[i], overlap);
                if (bodies[j].motion == Motion::Dynamic)
                    depth[j] = std::max(depth[j], overlap);
            }
        }
        // Each body with positive depth counts once per measured frame, at its deepest overlap.
        for (std::size_t i = 0; i < bodies.size(); ++i)
        {
            if (depth[i] <= 0.0)
                continue;
            m_MaxPenetration = std::max(m_MaxPenetration, depth[i]);
            m_SumPenetration += depth[i];
            ++m_Overlaps;
        }
    }
    // One energy row is stored per frame, including unmeasured ones, so row index equals frame
    // index.
    m_Energy.push_back(std::move(energy));
    m_Last = states;
}

Quality QualityMeter::Result() const
{
    Quality quality;
    quality.maxPenetration = m_MaxPenetration;
    // The mean is taken over the (body, frame) overlaps counted in AddFrame. It is zero when there
    // were none.
    quality.meanPenetration = m_Overlaps > 0 ? m_SumPenetration / double(m_Overlaps) : 0.0;
    quality.tunnelled = int(std::count(m_Tunnelled.begin(), m_Tunnelled.end(), 1));

    // The energy of the same bodies at both ends of every window that starts
    // after the first second and spans at most 60 frames.
    const std::size_t frames = m_Energy.size();
    double drift = 0.0;
    // Windows start at frame 60. For example, with 100 frames, t runs from 60 to 98, and t = 90
    // allows k up to 9. Losses never count, because drift starts at 0.
    for (std::size_t t = 60; t < frames; ++t)
        for (std::size_t k = 1; k <= 60 && t + k < frames; ++k)
        {
            double rise = 0.0;
            const std::vector<double>& from = m_Energy[t];
            const std::vector<double>& to = m_Energy[t + k];
            for (std::size_t b = 0; b < from.size(); ++b)
                if (!std::isnan(from[b]) && !std::isnan(to[b]))
                    rise += to[b] - from[b];
            drift = std::max(drift, rise);
        }
    quality.energyDrift = drift;

    // The residual is the kinetic energy of the last frame's dynamic bodies, using mass 1.
    for (std::size_t i = 0; i < m_Last.size(); ++i)
        if (m_Last[i].present && m_Scene.bodies[i].motion == Motion::Dynamic)
            quality.residualKinetic += 0.5 * (double(m_Last[i].vx) * m_Last[i].vx + double(m_Last[i].vy) * m_Last[i].vy);
    return quality;
}

} // namespace PeerBench
