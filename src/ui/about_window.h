#pragma once
// The about window: the title strip turning on a cylinder, the version, a
// link to the web site and the copyright notice. A close request first stops
// the cylinder; the window itself closes kAboutCloseDelayMs later.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/raster_image.h"
#include "ui/web_links.h"

class QLabel;
class QPushButton;

namespace bv::ui {

class CopyrightWindow;

inline constexpr int kAboutCloseDelayMs = 300;
inline constexpr int kCylinderFrameMs = 12;

class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    AboutWindow(const WebLinks& links, std::function<QString()> language, QWidget* parent);

    bool Turning() const { return frameTimer_.isActive(); }
    int Offset() const { return offset_; }
    // The strip before it is wrapped round the cylinder.
    const QImage& Strip() const { return strip_; }
    CopyrightWindow& Copyright() { return *copyright_; }
    // Fades out, shows the copyright notice modally, fades back in.
    void ShowCopyright();
    void ApplyTexts();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildStrip();
    void NextFrame();
    void FadeTo(double opacity);

    const WebLinks& links_;
    QImage strip_;
    RasterImage stripPixels_;
    RasterImage framePixels_;
    int offset_ = 0;
    QTimer frameTimer_;
    QTimer closeTimer_;
    bool closing_ = false;
    QWidget* cylinder_;
    QLabel* version_;
    QLabel* site_;
    QLabel* englishNotice_;
    QLabel* frenchNotice_;
    QPushButton* ok_;
    CopyrightWindow* copyright_;
};

}  // namespace bv::ui
