/*
 * Translates the drawing layer's brushes, font names and image resolution into Qt's terms. A brush
 * that cannot be made becomes Qt::NoBrush, so nothing is filled, and gradient stops pass through
 * ToQtStops, which keeps their positions strictly rising.
 */
#include "platform/QtDrawing.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Qt merges stops at one position; nudging keeps hard colour steps.
QGradientStops ToQtStops(std::vector<CBrush::Stop> stops, bool reverse)
{
    // Mirrors the order as well as the positions, so that they still rise: 0, 0.3, 1 becomes 0,
    // 0.7, 1.
    if (reverse) {
        std::reverse(stops.begin(), stops.end());
        for (CBrush::Stop& s : stops)
            s.position = 1.0f - s.position;
    }
    constexpr double kNudge = 1e-6;
    std::vector<double> pos;
    for (const CBrush::Stop& s : stops)
        pos.push_back(s.position);
    for (size_t i = 1; i < pos.size(); ++i)
        if (pos[i] <= pos[i - 1])
            pos[i] = pos[i - 1] + kNudge;
    // Nudging can push the end past 1: 0, 1, 1 became 0, 1, 1.000001. The last stop is pinned to 1
    // and the earlier ones are moved back where needed, giving 0, 0.999999, 1.
    if (!pos.empty() && pos.back() > 1.0) {
        pos.back() = 1.0;
        for (size_t i = pos.size() - 1; i-- > 0;)
            if (pos[i] >= pos[i + 1])
                pos[i] = pos[i + 1] - kNudge;
    }
    QGradientStops out;
    for (size_t i = 0; i < stops.size(); ++i)
        out.append({std::clamp(pos[i], 0.0, 1.0), ColourFromArgb(stops[i].argb)});
    return out;
}

} // namespace

QBrush ToQtBrush(const CBrush& brush)
{
    switch (brush.GetKind()) {
    case CBrush::Kind::Solid:
        return QBrush(ColourFromArgb(brush.GetSolidColour()));
    case CBrush::Kind::Linear: {
        const CPointF a = brush.GetFrom();
        const CPointF b = brush.GetTo();
        if (a == b) // no direction: the brush cannot be made, nothing is filled
            return Qt::NoBrush;
        QLinearGradient gradient(QPointF(a.x, a.y), QPointF(b.x, b.y));
        gradient.setStops(ToQtStops(brush.GetStops(), false));
        gradient.setSpread(QGradient::RepeatSpread);
        return QBrush(gradient);
    }
    case CBrush::Kind::Ellipse: {
        const CRectF& e = brush.GetEllipse();
        // Written as a negated test so that a NaN size is refused too.
        if (!(e.width > 0.0f) || !(e.height > 0.0f))
            return Qt::NoBrush;
        // A unit circle stretched onto the ellipse: one at (10, 20) sized 40 by 20 is scaled by 20
        // and 10, then moved to its centre (30, 30). Qt's stops run from the centre outwards,
        // hence the reversal.
        QRadialGradient gradient(QPointF(0.0, 0.0), 1.0);
        gradient.setStops(ToQtStops(brush.GetStops(), true));
        gradient.setSpread(QGradient::PadSpread);
        QBrush out(gradient);
        out.setTransform(QTransform()
                             .translate(e.x + e.width / 2.0, e.y + e.height / 2.0)
                             .scale(e.width / 2.0, e.height / 2.0));
        return out;
    }
    }
    return Qt::NoBrush;
}

bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString ResolveFontFamily(const QString& face)
{
    if (face.isEmpty() || !HasGuiApplication())
        return {};
    // Misses are kept as empty names, so a face installed later is not found in this run. The
    // answer given without an application is not kept.
    static std::mutex mutex;
    static std::map<QString, QString> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(face); it != cache.end())
        return it->second;
    QString family;
    if (QFontDatabase::hasFamily(face))
        family = face;
    // fontconfig names the Oxygen face by its Sans member.
    else if (face.compare(QLatin1String("Oxygen"), Qt::CaseInsensitive) == 0 &&
             QFontDatabase::hasFamily(QStringLiteral("Oxygen-Sans")))
        family = QStringLiteral("Oxygen-Sans");
    cache.emplace(face, family);
    return family;
}

void SetReferenceResolution(QImage& image)
{
    // 96 dots per inch over 0.0254 metres is 3779.5, rounded up.
    constexpr int kDotsPerMeterAt96Dpi = 3780;
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
}

} // namespace platform
