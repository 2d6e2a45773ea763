/*
 * Draws text through layouts kept from earlier calls. Draw builds a key from the string and what
 * its layout depends on; Find looks it up in two generations and lays the string out on a miss. A
 * string that LaysOutPlainly refuses is kept with a null layout, so the test is not repeated each
 * time and Draw passes it to drawText. The rectangle's position is not in the key, so text that
 * only moves keeps its layout.
 */
#include "platform/TextLayouts.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// The flags drawText treats plainly; with any other it draws the string
// itself.
constexpr int kPlainFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute | Qt::AlignTop |
                            Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextDontClip;

// Below the first right-to-left script: a string of these alone is laid out
// left to right whether the direction is given or found from the string.
constexpr char16_t kFirstRightToLeft = 0x0590;

// One flag outside kPlainFlags, a decorated font, the 0x9c character that parts length variants in
// Qt, or a single character from 0x0590 up is enough to leave the string to drawText.
bool LaysOutPlainly(const QFont& font, int flags, const QString& text)
{
    return (flags & ~kPlainFlags) == 0 && !font.underline() && !font.overline() && !font.strikeOut() &&
           !text.contains(QChar(0x9c)) &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kFirstRightToLeft; });
}

} // namespace

std::size_t CTextLayouts::KeyHash::operator()(const Key& key) const
{
    std::size_t seed = qHash(key.text);
    seed = qHashMulti(seed, key.flags, key.width, key.height, key.fontId, key.dpi, static_cast<int>(key.direction));
    return seed;
}

// drawText's own steps for a string without mnemonics, tabs expanded or
// length variants, laid out left to right: line breaks become line
// separators, tabs spaces, and lines sit on whole pixels one leading apart.
CTextLayouts::Laid CTextLayouts::Lay(const QFont& font, Qt::LayoutDirection direction, QSizeF size, int flags,
                                     const QString& text)
{
    QString shown = text;
    for (QChar& c : shown) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(shown, font);
    QTextLayout& layout = *laid.layout;
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const bool wrap = flags & Qt::TextWordWrap;
    const bool clip = !(flags & Qt::TextDontClip);
    // Without wrapping the width is 16777216, so in practice only line separators break the text.
    // A negative rectangle width counts as 0.
    const qreal lineWidth = wrap ? std::max<qreal>(0, size.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0., height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        // Lines past the bottom would be clipped away, so the layout stops once the rectangle is
        // full; height then counts just the lines made.
        if (clip && height >= size.height())
            break;
    }
    layout.endLayout();

    if (flags & Qt::AlignBottom)
        laid.yOffset = size.height() - height;
    else if (flags & Qt::AlignVCenter)
        laid.yOffset = (size.height() - height) / 2;
    if (flags & Qt::AlignRight)
        laid.xOffset = size.width() - width;
    else if (flags & Qt::AlignHCenter)
        laid.xOffset = (size.width() - width) / 2;
    laid.width = width;
    laid.height = height;
    // Each line is aligned by its own advance, while xOffset, taken from the widest line, serves
    // the clip test in Draw: in a width of 100, a right-aligned line of 60 starts at 40.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal advance = layout.lineAt(i).horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = size.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (size.width() - advance) / 2;
        laid.lineOffsets.push_back(x);
    }
    return laid;
}

const CTextLayouts::Laid& CTextLayouts::Find(const QPainter& p, Key&& key)
{
    if (const auto found = m_current.find(key); found != m_current.end())
        return found->second;
    Laid laid;
    // The layout moves out before the generations shift below, which would destroy it with the old
    // m_previous.
    if (const auto old = m_previous.find(key); old != m_previous.end())
        laid = std::move(old->second);
    else if (LaysOutPlainly(p.font(), key.flags, key.text))
        laid = Lay(p.font(), p.layoutDirection(), QSizeF(key.width, key.height), key.flags, key.text);
    if (m_current.size() == kPerGeneration) {
        m_previous = std::move(m_current);
        m_current.clear();
    }
    return m_current.emplace(std::move(key), std::move(laid)).first->second;
}

void CTextLayouts::Draw(QPainter& p, uint64_t fontId, const QRectF& rect, int flags, const QString& text)
{
    if (text.isEmpty())
        return;
    if (p.layoutDirection() == Qt::RightToLeft) {
        p.drawText(rect, flags, text);
        return;
    }
    const Laid& laid = Find(p, Key{text, flags, rect.width(), rect.height(), fontId, p.device()->logicalDpiY(),
                                   p.layoutDirection()});
    if (!laid.layout) {
        p.drawText(rect, flags, text);
        return;
    }
    // The clip is set only when the laid-out block sticks out of the rectangle, which spares text
    // that fits a save and restore of the painter.
    const bool clip = !(flags & Qt::TextDontClip) &&
                      !rect.contains(QRectF(rect.x() + laid.xOffset, rect.y() + laid.yOffset, laid.width, laid.height));
    if (clip) {
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
    }
    // A line's own position already holds its y within the block, so just the block's offset is
    // added.
    for (int i = 0; i < laid.layout->lineCount(); ++i)
        laid.layout->lineAt(i).draw(&p, QPointF(rect.x() + laid.lineOffsets[static_cast<size_t>(i)],
                                                rect.y() + laid.yOffset));
    if (clip)
        p.restore();
}
