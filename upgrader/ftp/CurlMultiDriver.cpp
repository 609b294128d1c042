#include "ftp/CurlMultiDriver.h"

#include "core/BlockingRoutine.h"

#include <QSocketNotifier>
#include <vector>

namespace {
void initCurlOnce()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

void dropNotifier(QSocketNotifier*& notifier)
{
    if (!notifier)
        return;
    // It may be the one whose signal is being handled right now.
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}
} // namespace

CCurlMultiDriver::CCurlMultiDriver(QObject* parent) : QObject(parent)
{
    initCurlOnce();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CCurlMultiDriver::onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CCurlMultiDriver::onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CCurlMultiDriver::~CCurlMultiDriver()
{
    m_timer.stop();
    for (auto& [easy, done] : m_running)
        curl_multi_remove_handle(m_multi, easy);
    m_running.clear();
    for (auto& [socket, w] : m_watches) {
        delete w.read;
        delete w.write;
    }
    m_watches.clear();
    curl_multi_cleanup(m_multi);
}

bool CCurlMultiDriver::Start(CURL* easy, Done done)
{
    if (!easy || IsRunning(easy))
        return false;
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return false;
    m_running[easy] = std::move(done);
    return true;
}

void CCurlMultiDriver::Cancel(CURL* easy)
{
    const auto it = m_running.find(easy);
    if (it == m_running.end())
        return;
    m_running.erase(it);
    curl_multi_remove_handle(m_multi, easy);
}

CURLcode CCurlMultiDriver::Run(CURL* easy)
{
    BlockingRoutine::CWait wait;
    CURLcode result = CURLE_FAILED_INIT;
    const bool started = Start(easy, [&](CURLcode code) {
        result = code;
        wait.Finish();
    });
    if (!started)
        return CURLE_FAILED_INIT;
    wait.Run();
    return result;
}

int CCurlMultiDriver::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    auto* driver = static_cast<CCurlMultiDriver*>(self);
    if (what == CURL_POLL_REMOVE)
        driver->unwatch(socket);
    else
        driver->watch(socket, what);
    return 0;
}

int CCurlMultiDriver::onTimer(CURLM*, long timeoutMs, void* self)
{
    auto* driver = static_cast<CCurlMultiDriver*>(self);
    // Never act from inside curl: even a zero time-out goes through the loop.
    if (timeoutMs < 0)
        driver->m_timer.stop();
    else
        driver->m_timer.start(static_cast<int>(timeoutMs));
    return 0;
}

void CCurlMultiDriver::watch(curl_socket_t socket, int what)
{
    Watch& w = m_watches[socket];
    const bool wantRead = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
    const bool wantWrite = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
    if (wantRead && !w.read) {
        w.read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(w.read, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_IN); });
    }
    if (wantWrite && !w.write) {
        w.write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(w.write, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    if (!wantRead)
        dropNotifier(w.read);
    if (!wantWrite)
        dropNotifier(w.write);
}

void CCurlMultiDriver::unwatch(curl_socket_t socket)
{
    const auto it = m_watches.find(socket);
    if (it == m_watches.end())
        return;
    dropNotifier(it->second.read);
    dropNotifier(it->second.write);
    m_watches.erase(it);
}

void CCurlMultiDriver::act(curl_socket_t socket, int eventMask)
{
    int stillRunning = 0;
    curl_multi_socket_action(m_multi, socket, eventMask, &stillRunning);
    collectFinished();
}

void CCurlMultiDriver::collectFinished()
{
    // Detach every finished transfer first, then report: a done callback may
    // start (or run) further transfers on this driver.
    std::vector<std::pair<Done, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        const auto it = m_running.find(easy);
        if (it == m_running.end())
            continue;
        finished.emplace_back(std::move(it->second), result);
        m_running.erase(it);
        curl_multi_remove_handle(m_multi, easy);
    }
    for (auto& [done, result] : finished)
        if (done)
            done(result);
}
