#pragma once
// The status panel: the file information, the progress bar with its
// percentage during a render, the style of the result, and the stop marker
// that sets the percentage at which the next render stops.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace bv::ui {

// Where the stop marker sits on a track of the given width for a percentage.
int StopMarkerLeft(int trackWidth, int percentage);
// The stop marker and its label are shown only while no render runs and the
// mouse is lower in the main window than 100 pixels above the status panel.
bool StopMarkerVisible(int mouseY, int statusPanelTop, bool rendering);
// The percentage a marker at that left edge stands for.
int StopPercentageAt(int markerLeft, int trackWidth);

class StopTrack : public QWidget {
    Q_OBJECT
  public:
    explicit StopTrack(QWidget* parent = nullptr);
    void SetPercentage(int percentage);
    int Percentage() const { return percentage_; }
    void SetMarkerShown(bool shown);
    QProgressBar* Bar() const { return bar_; }
    QLabel* StopLabel() const { return label_; }
    void ApplyTexts();

  Q_SIGNALS:
    void PercentageDragged(int percentage);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceMarker(int left);
    QProgressBar* bar_;
    QLabel* label_;
    int percentage_ = 100;
    int markerLeft_ = 0;
    bool markerShown_ = true;
    bool dragging_ = false;
};

class ProgressPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void SetFileInformation(const QString& text);
    void SetStyleLabel(const QString& text);
    QString FileInformation() const;
    QString StyleLabel() const;
    QString PercentLabel() const;
    StopTrack* Track() const { return track_; }
    bool Displaying() const { return displaying_; }

    void Started();
    void Position(int percent);
    void Ended();

  private:
    QLabel* fileInfo_;
    QLabel* percent_;
    QLabel* style_;
    StopTrack* track_;
    bool displaying_ = false;
};

}  // namespace bv::ui
