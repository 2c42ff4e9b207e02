// Receives PostgreSQL notifications (LISTEN/NOTIFY) on an Asio executor, and comes back by itself
// after its connection drops.
#include "server/store/postgres/NotificationListener.h"

#include "server/store/postgres/ConnectionUrl.h"
#include "server/store/postgres/LibpqGlue.h"

#include <algorithm>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <libpq-fe.h>
#include <optional>

namespace banko::server::postgres {

namespace asio = boost::asio;
using Wait = asio::posix::stream_descriptor::wait_type;

// Lives as long as an operation is pending on it; `generation` tells the operations of the
// current connection from those of one already given up.
class NotificationListener::Session : public std::enable_shared_from_this<Session> {
public:
    // The retry delay starts at initialDelay; both timers run on the session's executor, so their
    // handlers run where the socket waits do.
    Session(asio::any_io_executor executor, std::string url, std::vector<std::string> channels,
            ListenerHandlers handlers, ListenerTiming timing)
        : executor_(executor),
          url_(std::move(url)),
          channels_(std::move(channels)),
          handlers_(std::move(handlers)),
          timing_(timing),
          delay_(timing.initialDelay),
          connectTimer_(executor),
          retryTimer_(executor) {}

    // Runs only once no pending wait holds the session; close() lets go of the socket before
    // PQfinish.
    ~Session() { close(); }

    // Each attempt bumps generation_, so a timer or socket wait left from an earlier attempt finds
    // a stale number and does nothing.
    void connect() {
        ++generation_;
        // Reported with no retry time and no timer set: the URL and the channels never change, so
        // another attempt would fail the same way.
        if (!isPostgresUrl(url_) || channels_.empty()) {
            // Trying again would not help.
            if (handlers_.onLost)
                handlers_.onLost({PgErrorKind::badInput, "", "nothing to listen on, or not a postgresql:// URL: " +
                                                                 redactedUrl(url_)},
                                 std::nullopt);
            return;
        }
        detail::ConnectParams params(url_);
        // expand_dbname = 1 lets the URL given as dbname fill in the other parameters; the start
        // call returns at once, and the rest of the work happens in pollConnect.
        connection_.reset(PQconnectStartParams(params.keywords.data(), params.values.data(), 1));
        if (!connection_ || PQstatus(connection_.get()) == CONNECTION_BAD)
            return fail(detail::connectionError(connection_.get(), url_));
        detail::ignoreNotices(connection_.get());
        connectTimer_.expires_after(timing_.connectTimeout);
        // One timer covers both connecting and the LISTENs: it is cancelled only in listening(),
        // so an attempt that connects but never finishes its LISTENs also times out.
        connectTimer_.async_wait([self = shared_from_this(), g = generation_](boost::system::error_code ec) {
            if (!ec && self->current(g))
                self->fail({PgErrorKind::connection, "", "cannot use " + redactedUrl(self->url_) + ": timed out"});
        });
        // As the libpq manual says: start as if PQconnectPoll had asked to wait for writing.
        pollConnect(PGRES_POLLING_WRITING);
    }

    // stopped_ makes current() false for every pending callback and turns fail() into a no-op, so
    // no handler runs afterwards even while the timers' and waits' own handlers are still queued.
    void stop() {
        stopped_ = true;
        ++generation_;
        retryTimer_.cancel();
        close();
    }

private:
    struct Finish {
        void operator()(PGconn* c) const { PQfinish(c); }
    };

    // A callback acts only when the listener is running and no newer attempt or failure has begun
    // since it was set up.
    bool current(unsigned g) const { return !stopped_ && g == generation_; }

    // The socket may change between polls while connecting, so each wait watches it afresh.
    void pollConnect(PostgresPollingStatusType status) {
        // PQconnectPoll says which way to wait next; each return comes back here until it reports
        // OK or FAILED.
        if (status == PGRES_POLLING_FAILED) return fail(detail::connectionError(connection_.get(), url_));
        if (status == PGRES_POLLING_OK) return sendListen();
        watchSocket();
        waitFor(status == PGRES_POLLING_READING ? Wait::wait_read : Wait::wait_write,
                [this] { pollConnect(PQconnectPoll(connection_.get())); });
    }

    void sendListen() {
        std::string sql;
        for (const std::string& channel : channels_) {
            // PQescapeIdentifier wraps each name in double quotes and doubles any inside, so
            // channels "games" and "halls" become one query: LISTEN "games";LISTEN "halls";. A
            // null return fails the attempt.
            std::unique_ptr<char, void (*)(void*)> quoted(
                PQescapeIdentifier(connection_.get(), channel.data(), channel.size()), PQfreemem);
            if (!quoted) return fail(detail::connectionError(connection_.get(), url_));
            sql += "LISTEN " + std::string(quoted.get()) + ";";
        }
        // Non-blocking from here on, so that sending and reading never stall the executor;
        // whatever PQsendQuery could not send is pushed out by flush().
        if (PQsetnonblocking(connection_.get(), 1) != 0 || !PQsendQuery(connection_.get(), sql.c_str()))
            return fail(detail::connectionError(connection_.get(), url_));
        // The socket is watched afresh, as the last poll of the connect may have ended on a
        // different descriptor.
        watchSocket();
        flush();
    }

    void flush() {
        int pending = PQflush(connection_.get());
        if (pending < 0) return fail(detail::connectionError(connection_.get(), url_));
        // A positive count means part of the query is still unsent: wait until writable, then
        // flush again.
        if (pending > 0) return waitFor(Wait::wait_write, [this] { flush(); });
        readListenResults();
    }

    // Each LISTEN yields one result, and a null from PQgetResult marks the end of the query; any
    // result other than COMMAND_OK fails the whole attempt.
    void readListenResults() {
        if (!PQconsumeInput(connection_.get())) return fail(detail::connectionError(connection_.get(), url_));
        // While libpq is busy, the next result would need more input, so wait until readable and
        // consume again.
        while (!PQisBusy(connection_.get())) {
            PGresult* raw = PQgetResult(connection_.get());
            if (!raw) return listening();
            std::unique_ptr<PGresult, void (*)(PGresult*)> result(raw, PQclear);
            if (PQresultStatus(raw) != PGRES_COMMAND_OK) return fail(detail::statementError(connection_.get(), raw));
        }
        waitFor(Wait::wait_read, [this] { readListenResults(); });
    }

    void listening() {
        connectTimer_.cancel();
        delay_ = timing_.initialDelay;
        // false only on the first successful listen after start(); each later one reports a
        // reconnection.
        bool reconnected = listenedBefore_;
        listenedBefore_ = true;
        // onListening may stop or destroy the listener; the saved generation shows whether this
        // connection is still the current one afterwards.
        unsigned g = generation_;
        if (handlers_.onListening) handlers_.onListening(reconnected);
        if (!current(g)) return;
        readNotifications();
    }

    void readNotifications() {
        if (!PQconsumeInput(connection_.get())) return fail(detail::connectionError(connection_.get(), url_));
        unsigned g = generation_;
        // Drains the notifications that PQconsumeInput has buffered. Each is copied before
        // PQfreemem, since its text fields lie in that same allocation.
        while (PGnotify* raw = PQnotifies(connection_.get())) {
            PgNotification notification{raw->relname, raw->extra, raw->be_pid};
            PQfreemem(raw);
            if (handlers_.onNotification) handlers_.onNotification(notification);
            if (!current(g)) return;
        }
        // The server's goodbye (shutdown, pg_terminate_backend) arrives as data before the end.
        if (PQstatus(connection_.get()) == CONNECTION_BAD)
            return fail(detail::connectionError(connection_.get(), url_));
        waitFor(Wait::wait_read, [this] { readNotifications(); });
    }

    // The old descriptor is released first; when PQsocket has none, socket_ stays empty and the
    // next waitFor fails the attempt.
    void watchSocket() {
        releaseSocket();
        int fd = PQsocket(connection_.get());
        if (fd < 0) return;
        socket_.emplace(executor_);
        boost::system::error_code ignored;
        // A failed assign leaves the descriptor closed, which waitFor then reports as "the
        // connection has no socket".
        socket_->assign(fd, ignored);
    }

    template <class Then>
    void waitFor(Wait what, Then then) {
        if (!socket_ || !socket_->is_open())
            return fail({PgErrorKind::connection, "", "the connection has no socket"});
        // The captured shared pointer keeps the session alive while the wait is pending; the
        // captured generation makes a wait from a dropped connection return without acting.
        socket_->async_wait(what, [self = shared_from_this(), g = generation_, then](boost::system::error_code ec) {
            if (!self->current(g)) return;
            if (ec) return self->fail({PgErrorKind::connection, "", "waiting on the connection: " + ec.message()});
            then();
        });
    }

    // The generation is bumped before close(), so every wait and the connect timer of this
    // connection become stale before any handler runs.
    void fail(PgError error) {
        if (stopped_) return;
        auto keepAlive = shared_from_this();  // the owner may let go of the listener in onLost
        ++generation_;
        close();
        unsigned g = generation_;
        const auto retryIn = delay_;
        // Doubles for the next failure and caps it: with the defaults the retries come after 100,
        // 200, 400, 800, 1600, 3200, 5000, 5000 ms, until listening() resets it.
        delay_ = std::min(delay_ * 2, timing_.maximumDelay);
        // onLost may stop or destroy the listener; the retry is scheduled only when this failure
        // is still the current state afterwards.
        if (handlers_.onLost) handlers_.onLost(error, retryIn);
        if (!current(g)) return;
        retryTimer_.expires_after(retryIn);
        retryTimer_.async_wait([self = shared_from_this(), g](boost::system::error_code ec) {
            if (!ec && self->current(g)) self->connect();
        });
    }

    // libpq owns the socket: the descriptor lets go of it before PQfinish closes it.
    void releaseSocket() {
        if (socket_) {
            // release() hands the descriptor back without closing it, leaving PQfinish to close
            // it; otherwise it would be closed twice.
            if (socket_->is_open()) socket_->release();
            socket_.reset();
        }
    }

    // Order matters: the socket is released before connection_.reset() calls PQfinish, which
    // closes the descriptor.
    void close() {
        connectTimer_.cancel();
        releaseSocket();
        connection_.reset();
    }

    asio::any_io_executor executor_;
    std::string url_;
    std::vector<std::string> channels_;
    ListenerHandlers handlers_;
    ListenerTiming timing_;
    std::chrono::milliseconds delay_;
    asio::steady_timer connectTimer_;
    asio::steady_timer retryTimer_;
    std::unique_ptr<PGconn, Finish> connection_;
    std::optional<asio::posix::stream_descriptor> socket_;
    unsigned generation_ = 0;
    bool stopped_ = false;
    bool listenedBefore_ = false;
};

NotificationListener::NotificationListener(asio::any_io_executor executor, std::string url,
                                           std::vector<std::string> channels, ListenerHandlers handlers,
                                           ListenerTiming timing)
    : session_(std::make_shared<Session>(executor, std::move(url), std::move(channels), std::move(handlers), timing)) {}

// Pending handlers may still hold the session after this, but stop() has made every one of them a
// no-op.
NotificationListener::~NotificationListener() { session_->stop(); }

// The REQUIRES of one call matters: a second connect would open another connection while the first
// one's callbacks became stale.
void NotificationListener::start() { session_->connect(); }

}  // namespace banko::server::postgres
