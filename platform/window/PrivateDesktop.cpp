/*
 * Keeps a second Xlib connection, apart from the desktop layer's, through which it opens small
 * fixed-size dialog windows, paints pictures into them, reads their input, serves clipboard text
 * and withdraws the main window. Connect must succeed first: until then most methods return at
 * once or return nothing. NextEvent pulls events off the connection and hands each to
 * Impl::Translate, which answers clipboard requests itself and turns the rest into Event records
 * keyed by small integer window ids. So the clipboard is served only while the caller keeps
 * calling NextEvent. A process-wide Xlib error handler, installed once, ignores errors on every
 * connection registered here and passes errors on other connections to the handler it replaced.
 */
#include "platform/window/PrivateDesktop.h"

#include "platform/display/PixelChannel.h"
#include "platform/files/TextEncoding.h"
#include "platform/window/DisplayLoss.h"
#include "platform/window/Messages.h"
#include "platform/window/SdlDesktop.h"
#include "platform/window/X11Key.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace platform
{

namespace
{

// Errors of this program's own connections are ignored (a window the desktop closed
// meanwhile is no reason to end the process); those of other connections (the desktop
// layer's) go to the handler that was there before.
std::mutex gConnectionsLock;
// The connections whose errors are ignored; guarded by gConnectionsLock because OnXError reads it
// whenever Xlib reports an error, while Register and Unregister change it.
std::set<Display*> gConnections;
// The handler in place before the first Register. Errors on connections not in gConnections are
// passed to it; without one they are dropped.
XErrorHandler gPreviousHandler = nullptr;
bool gHandlerInstalled = false;

// Returning instead of chaining keeps Xlib's default handler, which ends the process, away from
// this file's connections.
int OnXError(Display* display, XErrorEvent* error)
{
    {
        std::lock_guard<std::mutex> guard(gConnectionsLock);
        if (gConnections.count(display)) return 0;
    }
    return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

// Display-loss handling is set up before the connection is counted as this file's own. The error
// handler is swapped in only on the first call, under the same lock that guards gConnections.
void Register(Display* display)
{
    // The crash windows run on these, also before the main window's display is up: a display lost
    // under a crash report leaves the report to go on and end the process.
    CatchDisplayLoss();
    ReturnOnDisplayLoss(display);
    std::lock_guard<std::mutex> guard(gConnectionsLock);
    gConnections.insert(display);
    if (!gHandlerInstalled)
    {
        gHandlerInstalled = true;
        gPreviousHandler = XSetErrorHandler(&OnXError);
    }
}

// Both callers run this after XCloseDisplay, so the pointer is only a key by then. Errors reported
// while the connection closes are still ignored.
void Unregister(Display* display)
{
    std::lock_guard<std::mutex> guard(gConnectionsLock);
    gConnections.erase(display);
}

// Linear scan of the key table. A table entry matches on its main keysym or on a nonzero
// alternate. Returns 0 for keys it doesn't know; Translate then keeps the key press only if it
// also gives a character.
int VirtualKeyOf(KeySym sym)
{
    for (const detail::X11Key& key : detail::kX11Keys)
        if (sym == key.sym || (key.alternate && sym == key.alternate)) return key.virtualKey;
    return 0;
}

} // namespace

struct PrivateDesktop::Impl
{
    struct OwnWindow
    {
        Window window = 0; // 0 once another program destroyed it: nothing more is asked of it
        GC gc = nullptr;
        XImage* image = nullptr; // the picture in the display's pixel layout
        bool mapped = false;
        bool wantsFocus = true;
    };

    Display* display = nullptr;
    int screen = 0;
    Cursor arrow = 0;
    Atom protocols = 0, deleteWindow = 0, utf8 = 0, netName = 0, clipboard = 0, targets = 0, text = 0;
    Atom windowType = 0, dialogType = 0, netState = 0, stateAbove = 0, activeWindow = 0;
    // Because ids only grow, windows.rbegin() is the most recently opened window; MapNotify and
    // CloseWindow use it to choose which window gets the keyboard.
    std::map<int, OwnWindow> windows; // by id; ids only grow, so the newest is the last
    // Starts at 1 so that 0 can mean "no window", both in IdOf's answer and in OpenWindow's
    // failure result.
    int nextId = 1;
    // An unmapped 1x1 window created on the first OfferClipboardText, used only as the CLIPBOARD
    // owner.
    Window clipboardOwner = 0;
    bool clipboardOwned = false;
    // The text is kept twice: its own bytes for STRING requests and a UTF-8 copy for UTF8_STRING
    // and TEXT requests.
    std::string clipboardUtf8, clipboardText;

    // Windows, cursor and clipboard window are freed while the connection is still open. The
    // connection is unregistered only after XCloseDisplay.
    ~Impl()
    {
        if (!display) return;
        for (auto& [id, w] : windows)
            Destroy(w);
        windows.clear();
        if (arrow) XFreeCursor(display, arrow);
        if (clipboardOwner) XDestroyWindow(display, clipboardOwner);
        XCloseDisplay(display);
        Unregister(display);
    }

    // Also handles partly built entries. An entry whose window is already 0, because another
    // program destroyed it, skips XDestroyWindow.
    void Destroy(OwnWindow& w)
    {
        if (w.image)
        {
            XDestroyImage(w.image); // frees its pixels too
            w.image = nullptr;
        }
        if (w.gc) XFreeGC(display, w.gc);
        if (w.window) XDestroyWindow(display, w.window);
        // The reset makes a second Destroy of the same entry do nothing.
        w = OwnWindow();
    }

    // Linear search. Returns 0 for windows not in the list, such as the clipboard owner.
    int IdOf(Window window) const
    {
        for (const auto& [id, w] : windows)
            if (w.window == window) return id;
        return 0;
    }

    // A window that isn't viewable can't take the input focus, so this waits until MapNotify marks
    // it mapped. wantsFocus is cleared, so each window takes the focus by itself only on its first
    // map.
    void Focus(OwnWindow& w)
    {
        if (!w.mapped) return;
        XRaiseWindow(display, w.window);
        XSetInputFocus(display, w.window, RevertToParent, CurrentTime);
        // A window manager gives the keyboard to a window when asked this way.
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w.window;
        e.xclient.message_type = activeWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1; // asked by an application
        e.xclient.data.l[1] = CurrentTime;
        // Sent to the root window with the substructure masks, as window managers expect for
        // _NET_ACTIVE_WINDOW requests.
        XSendEvent(display, RootWindow(display, screen), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
        w.wantsFocus = false;
    }

    void AnswerSelection(const XSelectionRequestEvent& request)
    {
        XEvent reply = {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // Requestors that give no property are answered in a property named after the target.
        Atom property = request.property != None ? request.property : request.target;
        // TARGETS lists the four forms offered. Any other target, or any request after the
        // clipboard was lost, keeps property None, which tells the requestor it was refused.
        if (clipboardOwned && request.target == targets)
        {
            Atom offered[] = {targets, utf8, text, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 4);
            reply.xselection.property = property;
        }
        else if (clipboardOwned &&
                 (request.target == utf8 || request.target == text || request.target == XA_STRING))
        {
            const std::string& bytes = request.target == XA_STRING ? clipboardText : clipboardUtf8;
            Atom type = request.target == XA_STRING ? XA_STRING : utf8;
            XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
            reply.xselection.property = property;
        }
        // A reply goes out even on refusal, so the requestor doesn't wait for one.
        XSendEvent(display, request.requestor, False, 0, &reply);
    }

    // Turns one event of the connection into an event of the caller; false when there is none
    // to report.
    bool Translate(XEvent& e, Event& out)
    {
        out = Event();
        switch (e.type)
        {
        // Clipboard traffic is handled here and never reaches the caller.
        case SelectionRequest:
            AnswerSelection(e.xselectionrequest);
            return false;
        case SelectionClear:
            clipboardOwned = false;
            return false;
        case MapNotify:
        {
            int id = IdOf(e.xmap.window);
            if (!id) return false;
            OwnWindow& w = windows[id];
            w.mapped = true;
            // Only the newest window grabs the keyboard on mapping. The event is reported as
            // Exposed, so the caller paints the window's first picture.
            if (w.wantsFocus && windows.rbegin()->first == id) Focus(w);
            out.kind = EventKind::Exposed;
            out.window = id;
            return true;
        }
        case Expose:
            // A nonzero count means more Expose events of the same series follow. Only the last
            // one is reported, giving one repaint per series.
            if (e.xexpose.count != 0) return false;
            out.kind = EventKind::Exposed;
            out.window = IdOf(e.xexpose.window);
            return out.window != 0;
        case KeyPress:
        {
            out.window = IdOf(e.xkey.window);
            if (!out.window) return false;
            char buffer[8] = {};
            KeySym sym = 0;
            int count = XLookupString(&e.xkey, buffer, sizeof buffer, &sym, nullptr);
            out.kind = EventKind::Key;
            out.shift = (e.xkey.state & ShiftMask) != 0;
            out.ctrl = (e.xkey.state & ControlMask) != 0;
            out.key = VirtualKeyOf(sym);
            // Latin-1 is Windows-1252 from 0xA0 up and below 0x80.
            unsigned char c = count == 1 ? static_cast<unsigned char>(buffer[0]) : 0;
            // Control codes, 0x7F and the 0x80–0x9F range are dropped: Latin-1 has controls there,
            // while Windows-1252 puts other characters at those codes. For example 0xE9 (é) passes
            // unchanged.
            if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) out.character = char(c);
            // A press with neither a known virtual key nor a character (a lone dead key, say) is
            // dropped.
            return out.key != 0 || out.character != 0;
        }
        case ButtonPress:
        case ButtonRelease:
        {
            out.window = IdOf(e.xbutton.window);
            if (!out.window) return false;
            out.x = e.xbutton.x;
            out.y = e.xbutton.y;
            out.shift = (e.xbutton.state & ShiftMask) != 0;
            // X reports each wheel notch as a press and release of button 4 (away) or 5 (towards).
            // Only the press counts, so one notch gives one Wheel event of +1 or -1.
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5)
            {
                if (e.type == ButtonRelease) return false;
                out.kind = EventKind::Wheel;
                out.wheel = e.xbutton.button == Button4 ? 1 : -1;
                return true;
            }
            // Buttons above 3 are ignored; 1, 2 and 3 go out as left, middle and right.
            if (e.xbutton.button > Button3) return false;
            out.kind = e.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
            out.button = int(e.xbutton.button);
            return true;
        }
        case MotionNotify:
        {
            // Only the last of a run of moves counts.
            while (XCheckTypedWindowEvent(display, e.xmotion.window, MotionNotify, &e))
            {
            }
            out.window = IdOf(e.xmotion.window);
            out.kind = EventKind::PointerMove;
            out.x = e.xmotion.x;
            out.y = e.xmotion.y;
            return out.window != 0;
        }
        case DestroyNotify:
        {
            // Another program destroyed the window (the program's own leave the list before they
            // go): for the caller, the window was closed.
            out.window = IdOf(e.xdestroywindow.window);
            if (!out.window) return false;
            OwnWindow& w = windows[out.window];
            // With the handle cleared, Destroy and ShowPicture no longer touch the vanished
            // window.
            w.window = 0;
            w.mapped = false;
            out.kind = EventKind::CloseAsked;
            return true;
        }
        case ClientMessage:
            // The window manager's close button arrives as WM_PROTOCOLS carrying WM_DELETE_WINDOW,
            // which OpenWindow registered for.
            if (e.xclient.message_type == protocols && Atom(e.xclient.data.l[0]) == deleteWindow)
            {
                out.window = IdOf(e.xclient.window);
                out.kind = EventKind::CloseAsked;
                return out.window != 0;
            }
            return false;
        default:
            return false;
        }
    }
};

// SDL's dummy and offscreen drivers mean there is no desktop to show windows on. Otherwise DISPLAY
// must be set and non-empty; DISPLAY=":0" gives true.
bool PrivateDesktop::Available()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return false;
    const char* x11 = std::getenv("DISPLAY");
    return x11 && *x11;
}

void PrivateDesktop::HideMainWindow()
{
    // The desktop layer's window handle, read atomically; 0 means there is no main window to hide.
    Window window = detail::GetDesktop().x11Window.load();
    if (!window) return;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    Register(display);
    // XWithdrawWindow unmaps the window and tells the window manager to forget it. XSync then
    // waits until the server has answered, so any error comes back while the connection is still
    // registered and is ignored.
    XWithdrawWindow(display, window, DefaultScreen(display));
    XSync(display, False);
    XCloseDisplay(display);
    Unregister(display);
}

PrivateDesktop::PrivateDesktop() : mImpl(std::make_unique<Impl>()) {}

PrivateDesktop::~PrivateDesktop() = default;

bool PrivateDesktop::Connect()
{
    Impl& d = *mImpl;
    // Calling it again after success changes nothing.
    if (d.display) return true;
    d.display = XOpenDisplay(nullptr);
    if (!d.display) return false;
    Register(d.display);
    d.screen = DefaultScreen(d.display);
    d.arrow = XCreateFontCursor(d.display, XC_left_ptr);
    // All in one request: a round trip each would cost the most over a remote display.
    struct Named
    {
        const char* name;
        Atom* atom;
    };
    const Named named[] = {
        {"WM_PROTOCOLS", &d.protocols},
        {"WM_DELETE_WINDOW", &d.deleteWindow},
        {"UTF8_STRING", &d.utf8},
        {"_NET_WM_NAME", &d.netName},
        {"CLIPBOARD", &d.clipboard},
        {"TARGETS", &d.targets},
        {"TEXT", &d.text},
        {"_NET_WM_WINDOW_TYPE", &d.windowType},
        {"_NET_WM_WINDOW_TYPE_DIALOG", &d.dialogType},
        {"_NET_WM_STATE", &d.netState},
        {"_NET_WM_STATE_ABOVE", &d.stateAbove},
        {"_NET_ACTIVE_WINDOW", &d.activeWindow},
    };
    constexpr int kCount = int(sizeof named / sizeof named[0]);
    char* names[kCount];
    Atom atoms[kCount] = {};
    for (int i = 0; i < kCount; ++i)
        names[i] = const_cast<char*>(named[i].name);
    // only_if_exists is False, so atoms the server doesn't know yet are created.
    XInternAtoms(d.display, names, kCount, False, atoms);
    for (int i = 0; i < kCount; ++i)
        *named[i].atom = atoms[i];
    return true;
}

PrivateDesktop::Area PrivateDesktop::WorkArea() const
{
    const Impl& d = *mImpl;
    Area area;
    // Without a connection the default Area comes back unchanged. With one it starts as the whole
    // screen and is narrowed only by a usable window-manager work area.
    if (!d.display) return area;
    Window root = RootWindow(d.display, d.screen);
    area.width = DisplayWidth(d.display, d.screen);
    area.height = DisplayHeight(d.display, d.screen);

    // A window manager names the work area of each of its desktops; the current one counts.
    auto readCardinals = [&](const char* name, std::vector<long>& values)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // only_if_exists is True: a property the window manager never set gives None, and nothing
        // is created.
        Atom property = XInternAtom(d.display, name, True);
        if (property == None) return false;
        if (XGetWindowProperty(d.display, root, property, 0, 1024, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) != Success)
            return false;
        bool ok = data && format == 32 && count > 0;
        if (ok) values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data) XFree(data);
        return ok;
    };
    std::vector<long> work, current;
    if (readCardinals("_NET_WORKAREA", work) && work.size() >= 4)
    {
        // _NET_WORKAREA holds x, y, width and height for each desktop. With current desktop 1 and
        // eight values, entries 4 to 7 are used. A desktop index beyond the list falls back to
        // desktop 0.
        size_t desk = readCardinals("_NET_CURRENT_DESKTOP", current) ? size_t(current[0]) : 0;
        if (desk * 4 + 3 >= work.size()) desk = 0;
        Area w{int(work[desk * 4]), int(work[desk * 4 + 1]), int(work[desk * 4 + 2]),
               int(work[desk * 4 + 3])};
        if (w.width > 0 && w.height > 0) area = w;
    }
    return area;
}

int PrivateDesktop::OpenWindow(const std::string& title, const Area& area)
{
    Impl& d = *mImpl;
    // Returns 0 without a connection or for an empty area.
    if (!d.display || area.width <= 0 || area.height <= 0) return 0;
    Window root = RootWindow(d.display, d.screen);
    XSetWindowAttributes attributes = {};
    attributes.background_pixel = WhitePixel(d.display, d.screen);
    attributes.cursor = d.arrow;
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                            ButtonMotionMask | StructureNotifyMask;
    Window window = XCreateWindow(d.display, root, area.x, area.y, unsigned(area.width),
                                  unsigned(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWBackPixel | CWCursor | CWEventMask, &attributes);
    if (!window) return 0;

    std::string utf8Title = Cp1252ToUtf8(title);
    // WM_NAME gets the title's own bytes, while _NET_WM_NAME gets the UTF-8 conversion.
    XStoreName(d.display, window, title.c_str());
    XChangeProperty(d.display, window, d.netName, d.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()), int(utf8Title.size()));
    XClassHint classHint;
    char name[] = "crash", className[] = "Crash";
    classHint.res_name = name;
    classHint.res_class = className;
    XSetClassHint(d.display, window, &classHint);
    XSetWMProtocols(d.display, window, &d.deleteWindow, 1);

    // Placed where asked, and of one size only.
    XSizeHints* size = XAllocSizeHints();
    // Equal minimum and maximum sizes keep the window from being resized. USPosition asks the
    // window manager to keep the given position.
    size->flags = USPosition | PPosition | PMinSize | PMaxSize;
    size->x = area.x;
    size->y = area.y;
    size->min_width = size->max_width = area.width;
    size->min_height = size->max_height = area.height;
    XSetWMNormalHints(d.display, window, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(d.display, window, hints);
    XFree(hints);
    // Marked as a dialog and asked to stay above other windows.
    XChangeProperty(d.display, window, d.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&d.dialogType), 1);
    XChangeProperty(d.display, window, d.netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&d.stateAbove), 1);

    int id = d.nextId++;
    Impl::OwnWindow& w = d.windows[id];
    w.window = window;
    w.gc = XCreateGC(d.display, window, 0, nullptr);
    // Mapping is asynchronous. The entry stays unmapped, and gets no focus, until NextEvent sees
    // its MapNotify.
    XMapRaised(d.display, window);
    XFlush(d.display);
    return id;
}

// An unknown id is ignored.
void PrivateDesktop::CloseWindow(int window)
{
    Impl& d = *mImpl;
    auto it = d.windows.find(window);
    if (it == d.windows.end()) return;
    d.Destroy(it->second);
    d.windows.erase(it);
    // The keyboard goes back to the newest window left.
    if (!d.windows.empty()) d.Focus(d.windows.rbegin()->second);
    XFlush(d.display);
}

// pixels holds one 0xRRGGBB value per uint32_t, and pitch counts uint32_t elements, not bytes. A
// size change rebuilds the image, and the calloc'd data is freed by XDestroyImage.
void PrivateDesktop::ShowPicture(int window, const uint32_t* pixels, int width, int height, int pitch)
{
    Impl& d = *mImpl;
    auto it = d.windows.find(window);
    if (it == d.windows.end() || !it->second.window || width <= 0 || height <= 0) return;
    Impl::OwnWindow& w = it->second;
    Visual* visual = DefaultVisual(d.display, d.screen);
    int depth = DefaultDepth(d.display, d.screen);
    if (w.image && (w.image->width != width || w.image->height != height))
    {
        XDestroyImage(w.image);
        w.image = nullptr;
    }
    if (!w.image)
    {
        w.image = XCreateImage(d.display, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width),
                               unsigned(height), 32, 0);
        if (!w.image) return;
        w.image->data = static_cast<char*>(std::calloc(size_t(w.image->bytes_per_line), size_t(height)));
        if (!w.image->data)
        {
            XDestroyImage(w.image);
            w.image = nullptr;
            return;
        }
    }
    XImage* image = w.image;
    // When the server's layout is 32-bit little-endian with red, green and blue in the same places
    // as the input, whole rows are copied. Otherwise each pixel is rebuilt through the masks.
    bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                  image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    const PixelChannel red(uint32_t(image->red_mask)), green(uint32_t(image->green_mask)),
        blue(uint32_t(image->blue_mask));
    for (int y = 0; y < height; ++y)
    {
        const uint32_t* row = pixels + size_t(y) * size_t(pitch);
        if (direct)
        {
            std::memcpy(image->data + size_t(y) * size_t(image->bytes_per_line), row, size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            uint32_t p = row[x];
            // Each shift brings one channel's byte to the low bits for that channel's
            // PixelChannel.
            XPutPixel(image, x, y, red.Put(p >> 16) | green.Put(p >> 8) | blue.Put(p));
        }
    }
    XPutImage(d.display, w.window, w.gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFlush(d.display);
}

bool PrivateDesktop::NextEvent(Event& event, uint32_t waitMs)
{
    Impl& d = *mImpl;
    if (!d.display) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;)
    {
        // XPending also reads what has arrived on the socket. Events that translate to nothing are
        // consumed, and the loop goes on.
        while (XPending(d.display) > 0)
        {
            XEvent e;
            XNextEvent(d.display, &e);
            if (d.Translate(e, event)) return true;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // One millisecond is added because the cast rounds down. With 0.4 ms left, the count is 0,
        // and poll still waits 1 ms instead of spinning.
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        pollfd connection{ConnectionNumber(d.display), POLLIN, 0};
        // EINTR goes round the loop again, and the deadline is checked anew. With waitMs 0, only
        // the events already queued are looked at.
        if (poll(&connection, 1, ms) < 0 && errno != EINTR) return false;
    }
}

void PrivateDesktop::OfferClipboardText(const std::string& text)
{
    Impl& d = *mImpl;
    if (!d.display) return;
    d.clipboardText = text;
    d.clipboardUtf8 = Cp1252ToUtf8(text);
    if (!d.clipboardOwner)
        d.clipboardOwner =
            XCreateSimpleWindow(d.display, RootWindow(d.display, d.screen), 0, 0, 1, 1, 0, 0, 0);
    // Claiming can fail, so ownership is read back. clipboardOwned stays true until a
    // SelectionClear arrives through NextEvent.
    XSetSelectionOwner(d.display, d.clipboard, d.clipboardOwner, CurrentTime);
    d.clipboardOwned = XGetSelectionOwner(d.display, d.clipboard) == d.clipboardOwner;
    XFlush(d.display);
}

} // namespace platform
