#pragma once
// For tests of the look: a paint device that keeps the texts drawn on it.
#include <QApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QTransform>
#include <QWidget>
#include <vector>

namespace pavex::platform {

// A paint device that keeps the texts drawn on it as the style finally laid them out (an elided
// label arrives with its ellipsis), each with the place where it ends on the device and the
// height of its baseline.
class TextRecorder : public QPaintDevice {
public:
    struct Run {
        QString text;
        double right = 0;
        double baseline = 0;
    };

    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Run>& Runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        std::vector<Run> runs;
        QTransform transform;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& changed) override
        {
            if ((changed.state() & DirtyTransform) != 0) {
                transform = changed.transform();
            }
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QPointF end = transform.map(at + QPointF(item.width(), 0));
            runs.push_back({item.text(), end.x(), end.y()});
        }
        Type type() const override { return User; }
    };
    QSize size_;
    mutable Engine engine_;
};

// The texts drawn in the device window as it looks now, each as one piece.
inline QStringList DrawnTexts()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window) {
            TextRecorder recorder(window->size());
            window->render(&recorder);
            QStringList texts;
            for (const auto& run : recorder.Runs()) {
                texts << run.text;
            }
            return texts;
        }
    }
    return {};
}

}  // namespace pavex::platform
