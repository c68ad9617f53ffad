// Clipping by a convex ring's edges (Sutherland and Hodgman), relative to one corner so that
// the large coordinates of the national grids keep their digits.
#include "convex_overlap.h"

#include <cmath>
#include <vector>

namespace geometry {

namespace {

struct Vec
{
    double X, Y;
};

double Cross(const Vec &o, const Vec &a, const Vec &b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// +1 or -1 for a convex ring turning always one way (straight runs allowed), 0 otherwise.
int ConvexTurn(const std::vector<Vec> &ring)
{
    const std::size_t n = ring.size();
    int turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = Cross(ring[i], ring[(i + 1) % n], ring[(i + 2) % n]);
        if (c == 0)
            continue;
        const int sign = c > 0 ? 1 : -1;
        if (turn != 0 && sign != turn)
            return 0;
        turn = sign;
    }
    // Turning always one way is not enough: a star turns so too, around twice. Seen from the
    // first corner, a convex ring's corners follow each other one way.
    for (std::size_t i = 1; i + 1 < n; ++i)
        if (turn * Cross(ring[0], ring[i], ring[i + 1]) < 0)
            return 0;
    return turn;
}

double Area(const std::vector<Vec> &ring)
{
    double twice = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i)
        twice += ring[i].X * ring[(i + 1) % n].Y - ring[(i + 1) % n].X * ring[i].Y;
    return twice / 2;
}

// The ring's positions relative to the origin.
std::vector<Vec> Relative(std::span<const Position> ring, const Position &origin)
{
    std::vector<Vec> out;
    out.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        out.push_back({ring[i].First - origin.First, ring[i].Second - origin.Second});
    return out;
}

double Clip(std::vector<Vec> subject, const std::vector<Vec> &convex, int turn)
{
    std::vector<Vec> next;
    for (std::size_t e = 0, n = convex.size(); e < n && !subject.empty(); ++e) {
        const Vec &c1 = convex[e];
        const Vec &c2 = convex[(e + 1) % n];
        auto side = [&](const Vec &p) { return turn * Cross(c1, c2, p); };
        next.clear();
        for (std::size_t i = 0, m = subject.size(); i < m; ++i) {
            const Vec &p = subject[i];
            const Vec &q = subject[(i + 1) % m];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                next.push_back(p);
            if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) {
                const double t = sp / (sp - sq);
                next.push_back({p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)});
            }
        }
        subject.swap(next);
    }
    return subject.size() < 3 ? 0 : std::abs(Area(subject));
}

} // namespace

std::optional<double> SharedArea(std::span<const Position> a, std::span<const Position> b)
{
    if (a.size() < 3 || b.size() < 3)
        return std::nullopt;
    const Position origin = a.front();
    std::vector<Vec> ra = Relative(a, origin), rb = Relative(b, origin);
    if (const int turn = ConvexTurn(rb); turn != 0)
        return Clip(std::move(ra), rb, turn);
    if (const int turn = ConvexTurn(ra); turn != 0)
        return Clip(std::move(rb), ra, turn);
    return std::nullopt;
}

} // namespace geometry
