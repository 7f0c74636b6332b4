/*
 * Sends a shutdown or restart to the system, or only reports it. SystemPowerControl first asks
 * logind and runs systemctl only when logind fails. The two dry runs write one line for each
 * request. MeasuringDryRun puts a time in front of each line, counted from its first listening()
 * call. makePowerControl picks one of the three by TARNWICK_DRY_RUN.
 */
#include "hosts/tarnwick/PowerRequest.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QProcess>
#include <cstdio>
#include <string>

namespace parlomat::tarnwick {

namespace {

// How long logind may take to answer: polkit may first ask the user for a password.
constexpr int kLogindWaitMs = 120000;

bool askLogind(const QString& method) {
  QDBusConnection bus = QDBusConnection::systemBus();
  // Without a system bus or a logind manager the result is false, so the request goes to
  // systemctl.
  if (!bus.isConnected()) return false;
  QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), bus);
  if (!manager.isValid()) return false;
  manager.setTimeout(kLogindWaitMs);
  // The window keeps painting while polkit asks; the caller guards against a second request.
  const QDBusMessage reply = manager.call(QDBus::BlockWithGui, method, true);
  // Only a normal reply counts as accepted; an error reply, such as a refusal or a timeout, gives
  // false.
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

SystemPowerControl::Backend SystemPowerControl::systemBackend() {
  return Backend{askLogind, [](const QStringList& arguments) {
                   QProcess::startDetached(QStringLiteral("systemctl"), arguments);
                 }};
}

void SystemPowerControl::request(Request r) {
  const bool shutdown = r == Request::Shutdown;
  // When logind accepts, systemctl is not started.
  if (backend_.logind(shutdown ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"))) return;
  backend_.systemctl({shutdown ? QStringLiteral("poweroff") : QStringLiteral("reboot")});
}

void DryRunPowerControl::request(Request r) {
  out_ << "power-request: " << (r == Request::Shutdown ? "shutdown" : "restart") << std::endl;
}

void MeasuringDryRun::listening() {
  // Only the first call starts the clock, so later calls keep the first start as time zero.
  if (!clock_.isValid()) clock_.start();
}

void MeasuringDryRun::note(const std::string& event) {
  // Before listening() is called, each line shows 0.000; after 2,500,000,000 ns the line starts
  // with "2.500 ".
  const double seconds = clock_.isValid() ? static_cast<double>(clock_.nsecsElapsed()) / 1e9 : 0;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f ", seconds);
  out_ << stamp << event << std::endl;
}

void MeasuringDryRun::request(Request r) {
  note(std::string("power-request: ") + (r == Request::Shutdown ? "shutdown" : "restart"));
}

std::unique_ptr<PowerControl> makePowerControl(std::ostream& out) {
  const QByteArray dry = qgetenv(kDryRunVariable);
  if (dry == "1") return std::make_unique<DryRunPowerControl>(out);
  if (dry == "measure") return std::make_unique<MeasuringDryRun>(out);
  // Any other value, and no value at all, gives the system's real request.
  return std::make_unique<SystemPowerControl>();
}

}  // namespace parlomat::tarnwick
