// The Wayland part of the platform: what the game asks of the compositor
// itself, on a connection of its own, beside Qt's.

#include "platform_parts.h"

#include <QtGui/QGuiApplication>
#include <wayland-client.h>

#include <cstring>

#include "xdg-activation-v1-client.h"

namespace vintobolt::ui::wayland {

// A token of the game's own, asked for on a connection of its own: it vouches
// for no input of the player's, so the compositor moves no focus with it but
// marks the window as wanting attention (GNOME Shell tells so in a
// notification, whose click brings the window forward; KWin marks its
// task-bar entry). Empty if the compositor has no xdg-activation.
QString ownActivationToken()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return {};
    struct Asking {
        xdg_activation_v1* activation = nullptr;
        QString token;
    } asking;
    static const wl_registry_listener registryListener = {
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
            if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
                static_cast<Asking*>(data)->activation = static_cast<xdg_activation_v1*>(
                    wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    static const xdg_activation_token_v1_listener tokenListener = {
        [](void* data, xdg_activation_token_v1*, const char* token) {
            static_cast<Asking*>(data)->token = QString::fromUtf8(token);
        },
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &asking);
    wl_display_roundtrip(display);
    if (asking.activation) {
        xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(asking.activation);
        xdg_activation_token_v1_add_listener(token, &tokenListener, &asking);
        xdg_activation_token_v1_set_app_id(token, QGuiApplication::desktopFileName().toUtf8().constData());
        xdg_activation_token_v1_commit(token);
        wl_display_roundtrip(display);  // the compositor answers a commit at once
        xdg_activation_token_v1_destroy(token);
        xdg_activation_v1_destroy(asking.activation);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return asking.token;
}

}  // namespace vintobolt::ui::wayland
