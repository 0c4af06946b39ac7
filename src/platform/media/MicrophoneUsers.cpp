/*
 * Asks a PulseAudio-protocol sound server which processes are recording real input. read runs one
 * conversation on a worker thread and waits for it up to the timeout. ask drives a private
 * libpulse main loop on that thread: the state callback requests the source and source-output
 * lists once the context is ready, and the list callbacks collect entries into a Query for
 * microphoneUsers. A shared flag keeps a second read from starting while a conversation still
 * runs.
 */
#include "platform/media/MicrophoneUsers.h"

#include "platform/media/AudioSources.h"
#include "support/BoundedWait.h"

#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>

namespace tolvenmark {

namespace {

using Result = std::expected<std::vector<std::int32_t>, MicrophoneUsers::Error>;
using SteadyClock = std::chrono::steady_clock;

// State shared by the callbacks of one conversation: asked makes the list requests go out once,
// listsDone counts the two lists that ended normally, and failed records any error from the server
// or the context.
struct Query {
    std::vector<AudioSource> sources;
    std::vector<SourceOutput> outputs;
    bool asked = false;
    int listsDone = 0;
    bool failed = false;
};

std::string textOf(const char* text) {
    return text ? std::string(text) : std::string();
}

// Whether a list call has ended (`eol`), noting how; until then each call brings one entry.
bool listEnded(Query& query, int eol) {
    // libpulse ends a list with a positive eol, or a negative one on error; 0 means info holds one
    // more entry.
    if (eol < 0) {
        query.failed = true;
    } else if (eol > 0) {
        ++query.listsDone;
    }
    return eol != 0;
}

void sourceListed(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto& query = *static_cast<Query*>(data);
    if (!listEnded(query, eol) && info) {
        query.sources.push_back(AudioSource{info->index, textOf(info->name), info->monitor_of_sink != PA_INVALID_INDEX,
                                            (info->flags & PA_SOURCE_HARDWARE) != 0,
                                            textOf(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_CLASS)),
                                            textOf(pa_proplist_gets(info->proplist, PA_PROP_DEVICE_MASTER_DEVICE))});
    }
}

void outputListed(pa_context*, const pa_source_output_info* info, int eol, void* data) {
    auto& query = *static_cast<Query*>(data);
    if (!listEnded(query, eol) && info) {
        query.outputs.push_back(
            SourceOutput{info->source, info->corked != 0,
                         parseProcessID(pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID))});
    }
}

void stateChanged(pa_context* context, void* data) {
    auto* query = static_cast<Query*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (!query->asked) {
            query->asked = true;
            if (pa_operation* op = pa_context_get_source_info_list(context, sourceListed, query)) {
                pa_operation_unref(op);
            } else {
                query->failed = true;
            }
            if (pa_operation* op = pa_context_get_source_output_info_list(context, outputListed, query)) {
                pa_operation_unref(op);
            } else {
                query->failed = true;
            }
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        query->failed = true;
        break;
    default:
        break;
    }
}

// One conversation with the server, on the calling thread, given up at `deadline`.
Result ask(const std::optional<std::string>& server, SteadyClock::time_point deadline) {
    Query query; // outlives the context, whose callbacks point at it
    const std::unique_ptr<pa_mainloop, void (*)(pa_mainloop*)> loop(pa_mainloop_new(), pa_mainloop_free);
    if (!loop) {
        return std::unexpected(MicrophoneUsers::Error::unavailable);
    }
    const std::unique_ptr<pa_context, void (*)(pa_context*)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Tolvenmark"), pa_context_unref);
    if (!context) {
        return std::unexpected(MicrophoneUsers::Error::unavailable);
    }
    pa_context_set_state_callback(context.get(), stateChanged, &query);
    if (pa_context_connect(context.get(), server ? server->c_str() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return std::unexpected(MicrophoneUsers::Error::unavailable);
    }
    Result result = std::unexpected(MicrophoneUsers::Error::timedOut);
    while (true) {
        if (query.failed) {
            result = std::unexpected(MicrophoneUsers::Error::unavailable);
            break;
        }
        // Checked after failed, so a failure reported anywhere in the conversation wins over lists
        // that did finish.
        if (query.listsDone == 2) {
            result = microphoneUsers(query.sources, query.outputs);
            break;
        }
        // The time left goes to pa_mainloop_prepare in microseconds, so each wait ends by the
        // deadline; a passed deadline or a loop error leaves the result at timedOut.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0 || pa_mainloop_prepare(loop.get(), static_cast<int>(left.count())) < 0 ||
            pa_mainloop_poll(loop.get()) < 0 || pa_mainloop_dispatch(loop.get()) < 0) {
            break;
        }
    }
    // The callback is cleared before disconnecting so the state change that disconnect causes does
    // not run stateChanged.
    pa_context_set_state_callback(context.get(), nullptr, nullptr);
    pa_context_disconnect(context.get());
    return result;
}

} // namespace

MicrophoneUsers::MicrophoneUsers(std::optional<std::string> server, std::chrono::milliseconds timeout)
    : m_server(std::move(server)), m_timeout(timeout), m_reading(std::make_shared<std::atomic<bool>>(false)) {}

std::expected<std::vector<std::int32_t>, MicrophoneUsers::Error> MicrophoneUsers::read() const {
    // exchange sets the flag and returns its old value, so only one caller at a time gets past
    // here; the worker clears it when ask returns.
    if (m_reading->exchange(true)) {
        return std::unexpected(Error::stillReading);
    }
    // libpulse may ask the X server for the sound server's address before it connects, with no bound of
    // its own: the whole conversation runs on a thread we can stop waiting for. The conversation itself
    // ends a little before the wait does, so that its answer is not lost.
    const auto deadline = SteadyClock::now() + m_timeout * 4 / 5;
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto answer = waitOffMain<Result>(
        [server = m_server, deadline, reading = m_reading, started] {
            started->store(true);
            Result result = ask(server, deadline);
            reading->store(false);
            return result;
        },
        std::chrono::duration<double>(m_timeout).count());
    // started still false means the task had not run when the wait ended, so the flag is cleared
    // here to let the next read in.
    if (!answer && !started->load()) {
        m_reading->store(false); // no thread to be had
    }
    return answer ? *answer : std::unexpected(Error::timedOut);
}

std::string_view name(MicrophoneUsers::Error error) {
    switch (error) {
    case MicrophoneUsers::Error::unavailable:
        return "unavailable";
    case MicrophoneUsers::Error::timedOut:
        return "timedOut";
    case MicrophoneUsers::Error::stillReading:
        return "stillReading";
    }
    // Reached only for a value outside the enumerators.
    return "unavailable";
}

} // namespace tolvenmark
