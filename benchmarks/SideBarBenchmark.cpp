// Times the side bar's frames against a 60 Hz frame (16.7 ms): a whole bar drawn and shown,
// a hover change, a tick of a collapse and a tick of the opening, each on a full bar (the
// Picture Tasks and a Details group with picture, text lines and level bar) in the blue look.
//
//   zv_sidebar_benchmark [--runs N]

#include "Measures.h"
#include "sidebar/ExBar.h"
#include "sidebar/FlickerFreePaintBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr double FrameBudgetMs = 1000.0 / 60.0;

TExIconList IconsFrom(const QString& strip, int side) {
    TExIconList icons{QSize(side, side), {}};
    const QImage image(strip);
    for (int x = 0; x + side <= image.width(); x += side)
        icons.Images << image.copy(x, 0, side, side);
    return icons;
}

QImage Photo() {
    const QImage photo(QStringLiteral("/usr/share/backgrounds/mate/nature/Aqua.jpg"));
    if (!photo.isNull())
        return photo;
    QImage made(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < made.height(); ++y)
        for (int x = 0; x < made.width(); ++x)
            made.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return made;
}

void Fill(TExBar& bar) {
    bar.BeginUpdate();
    bar.SetThemePicture(QImage(QStringLiteral(ZV_RESOURCES_DIR "/sidebar/blue.png")));
    bar.SetItemIcons(IconsFrom(QStringLiteral(ZV_RESOURCES_DIR "/xpzvicons16.png"), 16));
    bar.SetGroupIcons(IconsFrom(QStringLiteral(ZV_RESOURCES_DIR "/sidebar/groupicons32.png"), 32));
    TExGroup* tasks = bar.Groups().Add(QStringLiteral("Picture Tasks"), true);
    tasks->SetIconIndex(0);
    tasks->SetBackgroundPicture(QImage(QStringLiteral(ZV_RESOURCES_DIR "/sidebar/bluebg.png")));
    const char* captions[] = {"Add",     "Remove",      "Clear all",
                              "Preview", "Rotate left", "Rotate right"};
    for (int i = 0; i < 6; ++i)
        tasks->AddTaskItem(QLatin1String(captions[i]), QStringLiteral("hint"), i + 1, i);
    TExGroup* details = bar.Groups().Add(QStringLiteral("Details"), true);
    details->AddPicture(Photo());
    const QColor text = bar.palette().color(QPalette::ButtonText);
    details->AddTextLine(QStringLiteral("Aqua.jpg"), text, {.Bold = true}, true);
    details->AddTextLine(QStringLiteral("File type: jpg"), text, {}, true);
    details->AddTextLine(QStringLiteral("Dimensions: 2560 x 1600"), text, {}, true);
    details->AddTextLine(QStringLiteral("Size: 612 KB"), text, {}, true);
    details->AddTextLine(QStringLiteral("89.5 sec @ 56K"), text, {}, true);
    details->AddTextLine(QStringLiteral("Image has more than 500KB and should be resized"), text,
                         {.Italic = true}, true);
    details->AddLevelBar(0, 500, 500, 10, Qt::black, Qt::red);
    bar.EndUpdate();
}

struct TTiming {
    double Median;
    // The machine is shared: single frames can wait for the processor, so the slow end is
    // the 99th percentile rather than the worst frame.
    double Slow;
};

// Milliseconds per call of `frame`, each followed by the copy to the (offscreen) screen.
TTiming Time(TExBar& bar, int runs, const std::function<void(int)>& frame) {
    std::vector<double> times;
    times.reserve(runs);
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        frame(i);
        bar.Surface()->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {Median(times), times[static_cast<size_t>(0.99 * (times.size() - 1))]};
}

void Move(TExBar& bar, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, bar.Surface()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar.Surface(), &move);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 300;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());

    TExBar bar;
    bar.resize(ExBarWidth, 700);
    bar.SetAnimate(true);
    Fill(bar);
    bar.show();
    QApplication::processEvents();
    TExGroup* tasks = bar.Groups().Items(0);
    const auto* first = dynamic_cast<const TExMenuItem*>(tasks->Items().at(0).get());
    const auto* last = dynamic_cast<const TExMenuItem*>(tasks->Items().at(5).get());
    const auto centre = [](const TExRect& r) {
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };

    QTextStream out(stdout);
    out << "Side bar " << bar.Surface()->width() << " x " << bar.Surface()->height()
        << ", median and 99th percentile ms of " << runs << " frames (a 60 Hz frame is "
        << QString::number(FrameBudgetMs, 'f', 1) << " ms)\n";
    const auto report = [&](const char* what, const TTiming& t) {
        out << QString::fromLatin1(what).leftJustified(34) << QString::number(t.Median, 'f', 3)
            << "  " << QString::number(t.Slow, 'f', 3) << "\n";
        out.flush();
    };

    report("whole bar drawn and shown", Time(bar, runs, [&](int) { bar.Repaint(); }));
    report("hover from task to task",
           Time(bar, runs, [&](int i) { Move(bar, centre((i % 2 ? first : last)->HitRect())); }));
    // Collapse and expand the Picture Tasks, one tick per frame.
    report("collapse or expand tick", Time(bar, runs, [&](int) {
               if (!Sliding(tasks->State()))
                   tasks->Toggle();
               tasks->AnimationTick();
           }));
    report("opening tick (fade frame)", Time(bar, runs, [&](int i) {
               if (i % 9 == 0)
                   bar.PlayOpeningAnimation();
               else
                   bar.OpeningTick();
           }));
    return 0;
}
