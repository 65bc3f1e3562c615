#pragma once
// Typed replies for the user interface's requests. A request binds its handler to the context it
// hands over; the delivery carries both as an opaque record to the UI thread. The templates here
// are the only code that turns that opaque context back into its type, and the only code that
// frees the context of a reply dropped on its way.

#include "client/ui_delivery.h"

#include <json/json.h>

#include <memory>
#include <utility>

// The handler form a delivery record carries.
using UiRecordHandler = void (*)(Json::Value& result, void* context);

// The context a request handed over (UiReply::Through), owned again by the handler it reached.
template <typename Context>
std::unique_ptr<Context> TakeContext(void* context) {
    return std::unique_ptr<Context>(static_cast<Context*>(context));
}

// The object a request named without handing it over (UiReply::Borrowing); null stays null.
template <typename Target>
Target* BorrowedContext(void* context) {
    return static_cast<Target*>(context);
}

// A handler bound to its context, on its way to a request. Sent once, or run at once; a reply
// neither sent nor run frees its context.
class UiReply {
public:
    // `Handler`: void(Json::Value& result, Context& context). It runs with the context, which is
    // freed once it returns.
    template <auto Handler, typename Context>
    static UiReply To(std::unique_ptr<Context> context) {
        return UiReply(&RunTyped<Context, Handler>, context.release(), &Release<Context>);
    }
    // An established entry point that takes its context back with TakeContext<Context>.
    template <typename Context>
    static UiReply Through(UiRecordHandler entry, std::unique_ptr<Context> context) {
        return UiReply(entry, context.release(), &Release<Context>);
    }
    // An established entry point that needs no context.
    static UiReply WithoutContext(UiRecordHandler entry) { return UiReply(entry, nullptr, nullptr); }
    // An established entry point given an object that outlives the reply (or null), read with
    // BorrowedContext<Target>; nothing is freed.
    template <typename Target>
    static UiReply Borrowing(UiRecordHandler entry, Target* target) {
        return UiReply(entry, target, nullptr);
    }

    UiReply(UiReply&& other) noexcept
        : handler_(other.handler_),
          context_(std::exchange(other.context_, nullptr)),
          release_(std::exchange(other.release_, nullptr)) {}
    UiReply& operator=(UiReply&& other) noexcept {
        if (this != &other) {
            Free();
            handler_ = other.handler_;
            context_ = std::exchange(other.context_, nullptr);
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    UiReply(const UiReply&) = delete;
    UiReply& operator=(const UiReply&) = delete;
    ~UiReply() { Free(); }

    // Starts the request: `issue(complete, record)` makes the service call, which owns the record
    // from then on. Without a delivery that can request nothing is sent, the context is freed and
    // the answer is false.
    template <typename Issue>
    bool Send(const UiDelivery& delivery, Issue&& issue) && {
        if (!delivery.CanRequest()) return false;
        void* record = delivery.record(handler_, std::exchange(context_, nullptr), std::exchange(release_, nullptr));
        std::forward<Issue>(issue)(delivery.complete, record);
        return true;
    }

    // Runs the handler here with `result`, as the delivery would on the UI thread.
    void Run(Json::Value& result) && {
        release_ = nullptr;  // the handler owns the context from here
        handler_(result, std::exchange(context_, nullptr));
    }

private:
    UiReply(UiRecordHandler handler, void* context, void (*release)(void*))
        : handler_(handler), context_(context), release_(release) {}

    template <typename Context, auto Handler>
    static void RunTyped(Json::Value& result, void* context) {
        if (const auto owned = TakeContext<Context>(context)) Handler(result, *owned);
    }
    template <typename Context>
    static void Release(void* context) {
        delete static_cast<Context*>(context);
    }
    void Free() {
        if (release_ && context_) release_(context_);
        context_ = nullptr;
        release_ = nullptr;
    }

    UiRecordHandler handler_;
    void* context_;
    void (*release_)(void*);
};

// Lets an object be the context of its own requests without the replies outliving it: a request
// keeps a weak reference (Watch) and finds nothing once the anchor is cut or the object is gone.
// UI thread only.
template <typename Target>
class ReplyAnchor {
public:
    explicit ReplyAnchor(Target& target) : self_(&target, [](Target*) {}) {}
    ReplyAnchor(const ReplyAnchor&) = delete;
    ReplyAnchor& operator=(const ReplyAnchor&) = delete;

    std::weak_ptr<Target> Watch() const { return self_; }
    // From now on no reply reaches the object (it stops taking them before it goes).
    void Cut() { self_.reset(); }

private:
    std::shared_ptr<Target> self_;  // owns nothing: only its expiry matters
};
