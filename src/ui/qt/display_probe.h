// Whether a window system's display named by the environment answers. Qt's own platform plugins end the
// process when the display they were told of has gone (a closed ssh -X session, a tmux attached from
// elsewhere), so the question is asked before Qt starts, the way the plugins themselves connect.
#pragma once

namespace torvane::ui {

// $DISPLAY names an X server that accepts a connection from this process, its authorisation included.
[[nodiscard]] bool XDisplayReachable();
// $WAYLAND_DISPLAY names a compositor's socket (under $XDG_RUNTIME_DIR unless it is a path) that accepts a
// connection.
[[nodiscard]] bool WaylandDisplayReachable();

}  // namespace torvane::ui
