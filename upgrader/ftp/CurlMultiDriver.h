#pragma once

#include <QObject>
#include <QTimer>
#include <curl/curl.h>
#include <functional>
#include <map>

class QSocketNotifier;

// Runs libcurl transfers on the Qt event loop of the calling thread: curl
// tells which sockets to watch and when to wake it, a QSocketNotifier per
// socket direction and one QTimer do the watching, and finished transfers
// are picked up with curl_multi_info_read. No thread of its own.
class CCurlMultiDriver final : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(CURLcode result)>;

    explicit CCurlMultiDriver(QObject* parent = nullptr);
    ~CCurlMultiDriver() override;

    // Starts the transfer; done runs on the event loop once it has ended (the
    // handle is no longer attached by then). False when curl refuses it.
    bool Start(CURL* easy, Done done);
    // Detaches a running transfer; its done callback never runs.
    void Cancel(CURL* easy);
    bool IsRunning(CURL* easy) const { return m_running.count(easy) != 0; }
    // Runs the transfer to its end inside a local event loop, so that the
    // window, timers and other transfers stay alive meanwhile.
    CURLcode Run(CURL* easy);

  private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void unwatch(curl_socket_t socket);
    void act(curl_socket_t socket, int eventMask);
    void collectFinished();

    CURLM* m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::map<CURL*, Done> m_running;
};
