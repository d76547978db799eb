/*
 * Speaks the RandR wire protocol directly over an Xlib connection to define monitors on a running
 * X server. The public function opens its own connection, looks up the extension's opcode, fetches
 * the output ids and sends one request per monitor. Those requests have no reply, so refusals are
 * only counted by the error handler, and the count means something only after the final sync.
 */
#include "randr_monitors.h"

#include <cstdint>
#include <stdexcept>

// Xlib's request machinery, for the two RandR requests it has no call for
// without libXrandr. Its min and max macros go before anything else needs them.
#include <X11/Xlibint.h>
#include <X11/extensions/randrproto.h>
#undef min
#undef max

namespace zentik::e2e::picker {
namespace {

// A refused request would otherwise end the test process in Xlib's default handler.
int requestErrors = 0;
// Xlib ignores the returned value; the counter is the only trace an error leaves.
int countError(Display*, XErrorEvent*)
{
    ++requestErrors;
    return 0;
}

// The error handler is process-wide, so it is swapped only once the display is open and put back
// on destruction, also when setMonitors throws.
struct Connection {
    explicit Connection(const std::string& display) : dpy(XOpenDisplay(display.c_str()))
    {
        if (!dpy) throw std::runtime_error("cannot open display " + display);
        previous = XSetErrorHandler(countError);
    }
    ~Connection()
    {
        // Closing syncs once more, so late errors still reach countError; hence the old handler
        // returns only afterwards.
        XCloseDisplay(dpy);
        XSetErrorHandler(previous);
    }
    Display* dpy;
    XErrorHandler previous = nullptr;
};

// The outputs of the screen (RRGetScreenResourcesCurrent), after telling the
// server we speak RandR 1.5.
std::vector<CARD32> outputsOf(Display* dpy, int opcode, Window root)
{
    LockDisplay(dpy);
    xRRQueryVersionReq* version;
    GetReq(RRQueryVersion, version);
    // GetReq has put the minor number here; an extension request needs the server's major opcode
    // instead.
    version->reqType = CARD8(opcode);
    version->randrReqType = X_RRQueryVersion;
    version->majorVersion = 1;
    version->minorVersion = 5;
    xRRQueryVersionReply versionReply;
    const bool versionOk = _XReply(dpy, reinterpret_cast<xReply*>(&versionReply), 0, xTrue);

    std::vector<CARD32> outputs;
    bool resourcesOk = false;
    if (versionOk) {
        xRRGetScreenResourcesReq* resources;
        // Both resource requests share one layout, so this struct serves and only the minor opcode
        // differs.
        GetReq(RRGetScreenResources, resources);
        resources->reqType = CARD8(opcode);
        resources->randrReqType = X_RRGetScreenResourcesCurrent;
        resources->window = CARD32(root);
        xRRGetScreenResourcesReply reply;
        // xFalse leaves the data after the reply in the stream; _XRead must then take all of it,
        // or the next reply would be misread.
        resourcesOk = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse);
        if (resourcesOk) {
            // crtcs, outputs, modes and names follow the reply, in 4-byte units.
            std::vector<CARD32> rest(reply.length);
            _XRead(dpy, reinterpret_cast<char*>(rest.data()), long(reply.length) * 4);
            // Output ids start behind the crtcs: with 2 crtcs and 3 outputs they are rest[2] to
            // rest[4].
            for (unsigned i = 0; i < reply.nOutputs && reply.nCrtcs + i < rest.size(); ++i)
                outputs.push_back(rest[reply.nCrtcs + i]);
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    // Thrown only after the display is unlocked. Version 1.4 fails here, 1.5 and 2.0 pass.
    if (!versionOk || versionReply.majorVersion < 1 || (versionReply.majorVersion == 1 && versionReply.minorVersion < 5))
        throw std::runtime_error("the X server has no RandR 1.5");
    if (!resourcesOk) throw std::runtime_error("RRGetScreenResourcesCurrent failed");
    return outputs;
}

void setMonitor(Display* dpy, int opcode, Window root, Atom name, bool primary, const MonitorSpec& m,
                const std::vector<CARD32>& outputs)
{
    LockDisplay(dpy);
    xRRSetMonitorReq* req;
    // Reserves room for the ids behind the fixed part, where req + 1 points.
    GetReqExtra(RRSetMonitor, 4 * outputs.size(), req);
    req->reqType = CARD8(opcode);
    req->randrReqType = X_RRSetMonitor;
    req->window = CARD32(root);
    req->monitor.name = CARD32(name);
    req->monitor.primary = primary;
    req->monitor.automatic = xFalse;
    req->monitor.noutput = CARD16(outputs.size());
    req->monitor.x = INT16(m.x);
    req->monitor.y = INT16(m.y);
    req->monitor.width = CARD16(m.width);
    req->monitor.height = CARD16(m.height);
    // About 96 dots per inch.
    req->monitor.widthInMillimeters = CARD32(m.width * 254 / 960);
    // Multiplying first matters in integers: 480 * 254 / 960 is 127, but 254 / 960 alone is 0.
    req->monitor.heightInMillimeters = CARD32(m.height * 254 / 960);
    auto* out = reinterpret_cast<CARD32*>(req + 1);
    for (std::size_t i = 0; i < outputs.size(); ++i) out[i] = outputs[i];
    UnlockDisplay(dpy);
    SyncHandle();
}

}  // namespace

void setMonitors(const std::string& display, const std::vector<MonitorSpec>& monitors)
{
    Connection c(display);
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(c.dpy, "RANDR", &opcode, &firstEvent, &firstError))
        throw std::runtime_error("the X server has no RandR");
    const Window root = DefaultRootWindow(c.dpy);
    const std::vector<CARD32> outputs = outputsOf(c.dpy, opcode, root);
    // Drops errors counted by earlier calls or requests.
    requestErrors = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Atom name = XInternAtom(c.dpy, monitors[i].name.c_str(), False);
        setMonitor(c.dpy, opcode, root, name, i == 0, monitors[i], i == 0 ? outputs : std::vector<CARD32>{});
    }
    XSync(c.dpy, False);
    if (requestErrors) throw std::runtime_error("the X server refused the monitors");
}

}  // namespace zentik::e2e::picker
