#include "ui/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace bv::ui {

namespace {

constexpr int kIconSize = 64;  // drawn large, shown at 32

template <class Paint>
QIcon MakeIcon(Paint paint) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

}  // namespace

QIcon CopyIcon() {
    return MakeIcon([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(205, 205, 205));
        p.drawRoundedRect(QRect(10, 8, 30, 38), 3, 3);
        p.setBrush(QColor(250, 250, 250));
        p.drawRoundedRect(QRect(24, 18, 30, 38), 3, 3);
        p.setBrush(QColor(224, 160, 64));
        p.setPen(Qt::NoPen);
        p.drawRect(QRect(30, 28, 18, 14));
    });
}

QIcon PasteIcon() {
    return MakeIcon([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(196, 132, 70));
        p.drawRoundedRect(QRect(12, 10, 40, 48), 4, 4);
        p.setBrush(QColor(200, 200, 200));
        p.drawRoundedRect(QRect(22, 5, 20, 10), 3, 3);
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRect(18, 20, 28, 32));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 150, 210));
        p.drawRect(QRect(22, 26, 20, 14));
    });
}

QIcon ParametersIcon() {
    return MakeIcon([](QPainter& p) {
        const int rows[3] = {16, 32, 48};
        const int knobs[3] = {42, 20, 34};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(200, 200, 200), 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(10, rows[i], 54, rows[i]);
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.setBrush(QColor(224, 160, 64));
            p.drawEllipse(QPoint(knobs[i], rows[i]), 7, 7);
        }
    });
}

QIcon DrawIcon() {
    return MakeIcon([](QPainter& p) {
        QPainterPath stroke;
        stroke.moveTo(8, 52);
        stroke.cubicTo(20, 40, 30, 58, 42, 44);
        p.setPen(QPen(QColor(224, 160, 64), 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stroke);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(140, 90, 43));
        p.drawPolygon(QPolygon({{38, 14}, {54, 30}, {34, 46}, {26, 38}}));
        p.setBrush(QColor(200, 200, 200));
        p.drawPolygon(QPolygon({{54, 30}, {38, 14}, {46, 8}, {60, 22}}));
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(QPoint(27, 44), 6, 6);
    });
}

QIcon StopIcon() {
    return MakeIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 58, 48));
        p.drawRoundedRect(QRect(12, 12, 40, 40), 8, 8);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRect(24, 24, 16, 16), 2, 2);
    });
}

}  // namespace bv::ui

namespace bv::ui {

QIcon ToolBarIcon(ToolIcon icon, bool /*lightOnDark*/) {
    // Placeholder: the earlier icons where they exist.
    switch (icon) {
        case ToolIcon::Copy:
            return CopyIcon();
        case ToolIcon::Paste:
            return PasteIcon();
        case ToolIcon::Parameters:
            return ParametersIcon();
        case ToolIcon::Draw:
            return DrawIcon();
        case ToolIcon::Stop:
            return StopIcon();
        default:
            return QIcon();
    }
}

}  // namespace bv::ui
