#pragma once
// A host window's scroll bar drawn from the skin bitmap (4055): a grid of 9
// cells by 3 states whose cell is the bar's thickness. Its behaviour is
// CSkinScrollBarModel's; this widget paints it and turns what the model asks
// into the slider actions the host window already answers.
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/WindowTypes.h"
#include "shell/SkinScrollBarModel.h"

class CHostWindow;

class CSkinScrollBar : public QScrollBar
{
public:
    CSkinScrollBar(Qt::Orientation orientation, QImage skin);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    const CSkinScrollBarModel& GetModel() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void Scroll(int code, int position);
    void StartTimer(int id, int milliseconds);
    void KillTimer(int id);
    void SyncInfo();
    QRect PartRect(int part) const;
    void DrawCell(QPainter& painter, const QRect& target, int part) const;

    QImage m_skin;
    int m_cell;
    CSkinScrollBarModel m_model;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};

// Both bars of a pane's window become skinned bars of the program's skin.
void AttachSkinScrollBars(CHostWindow& window);
