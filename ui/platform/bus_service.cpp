#include "bus_service.h"

#include <QtGui/QGuiApplication>

#ifdef VINTOBOLT_HAVE_DBUS
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#endif

namespace vintobolt::ui {

namespace {

constexpr auto kInterface = "org.freedesktop.Application";

// The bus name is the desktop id; the object path is the id with slashes,
// as desktop entries with DBusActivatable=true expect.
QString busName() { return QGuiApplication::desktopFileName(); }
QString objectPath() { return '/' + busName().replace('.', '/'); }

}  // namespace

QVariantMap platformDataFromEnvironment()
{
    QVariantMap data;
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty()) data.insert("activation-token", QString::fromUtf8(token));
    const QByteArray startup = qgetenv("DESKTOP_STARTUP_ID");
    if (!startup.isEmpty()) data.insert("desktop-startup-id", QString::fromUtf8(startup));
    return data;
}

#ifdef VINTOBOLT_HAVE_DBUS

namespace {

// org.freedesktop.Application on the game's object.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(BusService* service) : QDBusAbstractAdaptor(service), service(service) {}

public slots:
    void Activate(const QVariantMap& platform_data) { emit service->activateAsked(platform_data); }
    // The game opens no files: asked to, it comes to the front.
    void Open(const QStringList& uris, const QVariantMap& platform_data)
    {
        Q_UNUSED(uris);
        emit service->activateAsked(platform_data);
    }
    // The desktop entry names no actions: there is none to run.
    void ActivateAction(const QString& action_name, const QVariantList& parameter,
                        const QVariantMap& platform_data)
    {
        Q_UNUSED(action_name);
        Q_UNUSED(parameter);
        Q_UNUSED(platform_data);
    }

private:
    BusService* service;
};

}  // namespace

bool BusService::handOver(const QVariantMap& platformData)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;

    // Ready to answer before the name is ours: a start from the menu calls
    // Activate as soon as the name appears.
    new ApplicationAdaptor(this);
    bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
        bus.interface()->registerService(busName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!owned.isValid() || owned.value() == QDBusConnectionInterface::ServiceRegistered) return false;

    bus.unregisterObject(objectPath());
    QDBusMessage call = QDBusMessage::createMethodCall(busName(), objectPath(), kInterface, "Activate");
    call << platformData;
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

#else

bool BusService::handOver(const QVariantMap&) { return false; }

#endif

}  // namespace vintobolt::ui

#ifdef VINTOBOLT_HAVE_DBUS
#include "bus_service.moc"
#endif
