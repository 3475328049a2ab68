// The app as its executable starts it (the same entry, arguments, folders and bundle: this program
// sits beside it), with a hand on its window in place of a window manager's: once the window has
// shown its first frame it is resized to each size below in turn, and after the frame that shows
// each one the page's texts are printed; then it is closed, as its user closes it, and the app ends.
// With PINEWICK_HAND=close in its environment the window is not resized: its texts are printed
// after its first frame, at the size it chose, and it is closed.
//
//   [Window] 390x844 | <header title> | <each shown status line or archive card text>
//   [Window] 390x844 | <notice title> | <notice note>
#include "shell/appmain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtGlobal>

#include <cstddef>
#include <iostream>
#include <string>

namespace {

// A phone, the app's own size, the least height, the least width, a tablet, and back.
const QSize kSizes[] = {{390, 844}, {1280, 800}, {700, 480}, {320, 1000}, {1024, 768}, {1280, 800}};

QQuickItem* named(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = named(child, name))
            return found;
    return nullptr;
}

// What a person reads on the page: the header's title, then the retest card's status lines or the
// report's archive card, whichever the page has; or, in the window of a start that does not open,
// its notice's title and note.
std::string pageTexts(QQuickWindow& window)
{
    QQuickItem* root = window.contentItem();
    std::string line;
    const auto add = [&line](QQuickItem* item) {
        if (item && item->isVisible())
            line += " | " + item->property("text").toString().toStdString();
    };
    add(named(root, QStringLiteral("headerTitle")));
    if (QQuickItem* lines = named(root, QStringLiteral("statusLines")))
        for (QQuickItem* child : lines->childItems())
            if (child->property("text").isValid())
                add(child);
    for (const char* name : {"archiveEmpty", "archived", "archiveHistory", "alreadyOpenTitle", "alreadyOpenNote"})
        add(named(root, QString::fromLatin1(name)));
    return line;
}

class Resizer : public QObject {
public:
    explicit Resizer(QObject* parent) : QObject(parent), m_resizes(qgetenv("PINEWICK_HAND") != "close")
    {
        // The window is made once the app's start-up is through.
        m_find.setInterval(10);
        connect(&m_find, &QTimer::timeout, this, [this] { findWindow(); });
        m_find.start();
    }

private:
    void findWindow()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
                m_find.stop();
                m_window = quick;
                connect(quick, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::QueuedConnection);
                connect(quick, &QWindow::widthChanged, this, [this] { check(); });
                connect(quick, &QWindow::heightChanged, this, [this] { check(); });
                return;
            }
    }

    // The first frame is the window shown; after that, each frame may be the one of the size asked.
    void swapped()
    {
        ++m_frames;
        if (!m_started) {
            m_started = true;
            if (!m_resizes) {
                const QSize size = m_window->size();
                std::cout << "[Window] " << size.width() << 'x' << size.height() << pageTexts(*m_window) << '\n';
                std::cout.flush();
                m_window->close();
                return;
            }
            next();
            return;
        }
        check();
    }

    void next()
    {
        if (!m_window)
            return;
        if (m_step == std::size(kSizes)) {
            m_window->close();
            return;
        }
        m_sizeFrame = -1;
        m_window->resize(kSizes[m_step]);
        check();
    }

    // Once window and content have the size, one more frame is asked for; the frame after that
    // request has been laid out at the size.
    void check()
    {
        if (!m_window || !m_started || m_step == std::size(kSizes))
            return;
        const QSize size = kSizes[m_step];
        if (m_window->size() != size || m_window->contentItem()->size() != QSizeF(size))
            return;
        if (m_sizeFrame < 0) {
            m_sizeFrame = m_frames;
            m_window->update();
            return;
        }
        if (m_frames <= m_sizeFrame)
            return;
        std::cout << "[Window] " << size.width() << 'x' << size.height() << pageTexts(*m_window) << '\n';
        std::cout.flush();
        ++m_step;
        next();
    }

    // Whether the window is resized, or only closed once shown.
    bool m_resizes;
    QTimer m_find;
    QPointer<QQuickWindow> m_window;
    bool m_started = false;
    std::size_t m_step = 0;
    long m_frames = 0;
    long m_sizeFrame = -1;
};

// Runs as the application object is made, before the app's start-up.
void handOnTheWindow()
{
    new Resizer(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(handOnTheWindow)

int main(int argc, char** argv)
{
    return appMain(argc, argv);
}
