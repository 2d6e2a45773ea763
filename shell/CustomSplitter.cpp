/*
 * Builds a horizontal splitter whose two panes are wrapped in frames that paint two nested
 * borders, with a bar painted as one flat fill. Adding the frames makes Qt call createHandle for
 * the bar, and GetPane goes back through a frame's layout to the widget the caller passed in.
 */
#include "shell/CustomSplitter.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBorder = 2;

class CPaneFrame : public QWidget
{
public:
    explicit CPaneFrame(QWidget* pane)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
        layout->setSpacing(0);
        layout->addWidget(pane);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgb(CCustomSplitter::kOuterBorder));
        // A one-pixel pen draws one pixel past the rectangle's width and height, so a frame 100
        // wide is drawn as 99 to keep its right edge visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(QColor::fromRgb(CCustomSplitter::kInnerBorder));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

class CSplitterBar : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(CCustomSplitter::kBar)); }
};

} // namespace

CCustomSplitter::CCustomSplitter(QWidget* left, QWidget* right, int idealWidth, int minimumWidth, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("59648"));
    setChildrenCollapsible(false);
    auto* leftFrame = new CPaneFrame(left);
    leftFrame->setMinimumWidth(minimumWidth);
    addWidget(leftFrame);
    addWidget(new CPaneFrame(right));
    // With factor 0 against 1, a wider window gives its extra width to the right pane.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({idealWidth, 1 << 20});
}

QWidget* CCustomSplitter::GetPane(int column) const
{
    auto* frame = widget(column);
    return frame && frame->layout() && frame->layout()->count() > 0 ? frame->layout()->itemAt(0)->widget() : nullptr;
}

QSplitterHandle* CCustomSplitter::createHandle() { return new CSplitterBar(orientation(), this); }
