// Writes "QuickStartGuide.pdf" at build time: the short guide that Help opens.
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

// QTextDocument parses this as HTML, so a literal > in a menu path has to be written as &gt;.
const char* const kGuide = R"(
<h1>Quorvale Control: Quick Start</h1>
<h2>1. A system</h2>
<p>A system is the set of devices of one installation, arranged in racks. Start with
<b>File &gt; New</b>, then add devices with <b>Device &gt; Add</b> or the toolbar's add
button. Save the system with <b>File &gt; Save</b>; system files end in <i>.qsy</i>.</p>
<h2>2. Going online</h2>
<p>Connect the computer to the devices' network (or attach the USB bridge) and choose
<b>Device &gt; Go Online</b>. The program finds the devices, matches them to the devices
of the system and either sends the system's settings to them or fetches theirs, as
you choose. While online, every change reaches its device at once.</p>
<h2>3. Control panels</h2>
<p>Double-click a device in the rack layout or the sidebar to open its control panel.
Drag faders and knobs, click buttons, or type a value: Enter commits it, Escape
cancels. <b>Edit &gt; Undo</b> and <b>Redo</b> step through your changes.</p>
<h2>4. Links and snapshots</h2>
<p>The linking manager makes devices, channels or parameters change together. The
snapshot manager stores the settings of every device and recalls them later.</p>
<h2>5. Settings</h2>
<p><b>Tools &gt; Application Settings</b> holds autosave, what going online does,
units and display choices.</p>
<h2>USB bridge on Linux</h2>
<p>The installed udev rule lets the logged-in user open the USB bridge. After
installing, unplug and plug in the bridge once.</p>
)";

} // namespace

// Exits with 2 for a wrong argument count, 1 when the PDF cannot be started and 0 once it is
// painted, so a build step can stop on failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.pdf\n", argv[0]);
        return 2;
    }
    // Fonts and text layout need the application object, so it comes before the first QFont and
    // the document.
    QGuiApplication app(argc, argv);
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Set before the printable area is measured below, because paintRectPixels converts at this
    // rate: the 210 mm width of A4 is about 2480 pixels, margins included.
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("Quorvale Control Quick Start Guide"));
    writer.setCreator(QStringLiteral("Quorvale Control"));
    QPainter painter;
    // Begun by hand rather than in the constructor, so that an output path that cannot be opened
    // is noticed here.
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Oxygen-Sans"), 11));
    document.setHtml(QString::fromUtf8(kGuide));
    // The printable width, the page less its margins, is where the lines wrap.
    document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
    document.drawContents(&painter);
    // Ending the painter completes the PDF, so it happens while the writer still exists.
    painter.end();
    return 0;
}
