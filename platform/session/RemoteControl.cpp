// The remote control's objects on the session bus.

#include "platform/session/RemoteControl.h"

#include "toolkit/logging/Log.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include <unistd.h>

namespace Pellavo::Platform {

namespace {

namespace Logging = Corvex::Common::Logging;

/** io.github.pellavo.Pellavo: what `pellavo --show`, `--hide` and `--toggle` call. */
class PellavoAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.pellavo.Pellavo")

public:
    explicit PellavoAdaptor(RemoteControl* control)
        : QDBusAbstractAdaptor(control), mControl(*control)
    {}

public slots:
    void Show(const QDBusMessage& call)
    {
        mControl.Receive(RemoteRequest::Show, QStringLiteral("Show"), call);
    }
    void Hide(const QDBusMessage& call)
    {
        mControl.Receive(RemoteRequest::Hide, QStringLiteral("Hide"), call);
    }
    void Toggle(const QDBusMessage& call)
    {
        mControl.Receive(RemoteRequest::Toggle, QStringLiteral("Toggle"), call);
    }

private:
    RemoteControl& mControl;
};

/** org.freedesktop.Application, as desktops and launchers call it for a running program. */
class ApplicationAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(RemoteControl* control)
        : QDBusAbstractAdaptor(control), mControl(*control)
    {}

public slots:
    void Activate([[maybe_unused]] const QVariantMap& platformData, const QDBusMessage& call)
    {
        mControl.Receive(RemoteRequest::Show, QStringLiteral("Activate"), call);
    }
    /** The program opens no files: the panel shows, as for Activate. */
    void Open([[maybe_unused]] const QStringList& uris,
              [[maybe_unused]] const QVariantMap& platformData, const QDBusMessage& call)
    {
        mControl.Receive(RemoteRequest::Show, QStringLiteral("Open"), call);
    }
    void ActivateAction(const QString& action, [[maybe_unused]] const QVariantList& parameter,
                        [[maybe_unused]] const QVariantMap& platformData, const QDBusMessage& call)
    {
        const std::optional<RemoteRequest> request = RequestOfAction(action);
        if (request)
            mControl.Receive(*request, QStringLiteral("ActivateAction ") + action, call);
        else
            mControl.RefuseAction(action, call);
    }

private:
    RemoteControl& mControl;
};

} // namespace

RemoteControl::RemoteControl(QDBusConnection bus, const QString& login, QObject* parent)
    : QObject(parent), mBus(std::move(bus)), mService(RemoteNames::ServiceOf(login))
{
    new PellavoAdaptor(this);
    new ApplicationAdaptor(this);
}

RemoteControl::~RemoteControl()
{
    // Out of the queue too when the id was only asked for.
    if (mIdAsked)
        mBus.unregisterService(QString::fromLatin1(RemoteNames::kService));
    if (mNameOwned)
        mBus.unregisterService(mService);
    if (mExported)
        mBus.unregisterObject(QString::fromLatin1(RemoteNames::kObjectPath));
}

RemoteControl::Outcome RemoteControl::Start()
{
    constexpr const char* kFunction = "RemoteControl::Start";
    if (!mBus.isConnected()) {
        Logging::LogInf(kFunction, "no session bus (", mBus.lastError().message(),
                        "): no remote control");
        return Outcome::NoBus;
    }
    // The objects first: a client that sees the name may call at once.
    mExported = mBus.registerObject(QString::fromLatin1(RemoteNames::kObjectPath), this,
                                    QDBusConnection::ExportAdaptors);
    if (!mExported) {
        Logging::LogErr(kFunction,
                        "the objects could not be exported: ", mBus.lastError().message());
        return Outcome::Failed;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        mBus.interface()->registerService(mService, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        Logging::LogErr(kFunction, "the name ", mService,
                        " could not be asked for: ", reply.error().message());
        return Outcome::Failed;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        Logging::LogInf(kFunction, "the name ", mService,
                        " belongs to another process: no remote control");
        return Outcome::NameTaken;
    }
    mNameOwned = true;
    Logging::LogInf(kFunction, "remote control on ", mService, " as ", mBus.baseService());
    if (mService != QLatin1String(RemoteNames::kService))
        AskForApplicationId();
    return Outcome::Serving;
}

void RemoteControl::AskForApplicationId()
{
    constexpr const char* kFunction = "RemoteControl::AskForApplicationId";
    const QString id = QString::fromLatin1(RemoteNames::kService);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        mBus.interface()->registerService(id, QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        // The login's name serves on: only callers that know no login miss this instance.
        Logging::LogInf(kFunction, "the name ", id,
                        " could not be asked for: ", reply.error().message());
        return;
    }
    mIdAsked = true;
    Logging::LogInf(kFunction, "the name ", id,
                    reply.value() == QDBusConnectionInterface::ServiceRegistered
                        ? " is ours too"
                        : " belongs to an instance of another login: queued for it");
}

void RemoteControl::Receive(RemoteRequest request, const QString& method, const QDBusMessage& call)
{
    constexpr const char* kFunction = "RemoteControl::Receive";
    // The session bus lets only its user in, but a bus opened to others must not let them
    // drive this user's panel.
    const QDBusReply<uint> uid = mBus.interface()->serviceUid(call.service());
    if (!uid.isValid() || uid.value() != ::getuid()) {
        Logging::LogErr(kFunction, method, " from ", call.service(), " refused: ",
                        uid.isValid() ? QStringLiteral("user %1").arg(uid.value())
                                      : uid.error().message());
        call.setDelayedReply(true);
        mBus.send(call.createErrorReply(QDBusError::AccessDenied,
                                        QStringLiteral("Only the panel's own user may call")));
        return;
    }
    Logging::LogInf(kFunction, method, " from ", call.service());
    emit Requested(request);
}

void RemoteControl::RefuseAction(const QString& action, const QDBusMessage& call)
{
    Logging::LogInf("RemoteControl::RefuseAction", "no action \"", action, "\" (from ",
                    call.service(), ")");
    call.setDelayedReply(true);
    mBus.send(call.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("No action named ") + action));
}

} // namespace Pellavo::Platform

#include "RemoteControl.moc"
