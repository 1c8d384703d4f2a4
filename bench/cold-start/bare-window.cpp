// The peer of the cold-start bench: one Qt widget window, printing the CLOCK_MONOTONIC time of
// its first paint and quitting.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <time.h>

namespace {
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("bare window painted at monotonic %lld ns\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_painted = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
