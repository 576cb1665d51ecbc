// SPDX-License-Identifier: Apache-2.0
#include "KeyboardLocks.h"

#include <QGuiApplication>

#ifdef EMBLAZER_HAVE_X11
#include <X11/XKBlib.h>
#endif

// Asks the X server for its named lock indicators, and leaves the flags off without an X display
// or X11 support in the build.
KeyboardLocks QueryKeyboardLocks()
{
    KeyboardLocks locks;
#ifdef EMBLAZER_HAVE_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    auto named = [display](const char* name) {
        Bool on = False;
        // True means only look up: a name the server does not know gives None and counts as off.
        const Atom atom = XInternAtom(display, name, True);
        return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on;
    };
    locks.caps = named("Caps Lock");
    locks.num = named("Num Lock");
    locks.scroll = named("Scroll Lock");
#endif
    return locks;
}
