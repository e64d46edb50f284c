/*
 * Keeps the text, cursor and uncommitted preview of one-line fields, draws them, and routes the
 * app's key and text input to the one focused field. Focus is a single process-wide weak reference
 * that focus, blur, the remove hook and textInput::reset change, and the system keyboard is opened
 * and closed along with it. Everything coming in passes through cleaned, so the cursor, a byte
 * offset, can step over whole UTF-8 characters. A change updates the text first, then redraws with
 * refresh, and tells the listener last, so the listener sees the finished state.
 */
#include "platform/native/textField.h"

#include <SDL.h>

#include <algorithm>
#include <set>

#include "platform/input/touch.h"

namespace platform::native {
namespace {

// A weak reference, so focus alone does not keep a field alive; once the field is gone, this reads
// as no focus.
std::weak_ptr<TextField>& focused() {
    static std::weak_ptr<TextField> f;
    return f;
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Steps back over continuation bytes to the lead byte. In "aé" (61 C3 A9), offset 3 goes past A9
// and stops at C3, giving 1. It moves by code point, so a letter with a separate combining mark
// takes two steps.
std::size_t prevBoundary(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    do --i;
    while (i > 0 && continuation(static_cast<unsigned char>(s[i])));
    return i;
}

std::size_t nextBoundary(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    do ++i;
    while (i < s.size() && continuation(static_cast<unsigned char>(s[i])));
    return i;
}

// Well-formed UTF-8 without control characters (a one-line field).
std::string cleaned(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches nothing and gets 0.
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        for (int k = 1; ok && k < len; ++k) ok = continuation(static_cast<unsigned char>(in[i + k]));
        if (!ok) {
            // Only the bad byte is dropped, so reading picks up again at the next one: C3 followed
            // by 'A' still keeps the 'A'.
            ++i;
            continue;
        }
        if (len > 1 || (c >= 0x20 && c != 0x7f)) out.append(in.substr(i, len));
        i += len;
    }
    return out;
}

void keyboard(bool on) {
    // Without SDL video there is no keyboard to open, but focus and its events still work.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

} // namespace

TextField::TextField(TextFieldOptions options) : options_(std::move(options)) {
    x = options_.x;
    y = options_.y;
    text_ = cleaned(options_.text);
    cursor_ = text_.size();
}

void TextField::build() {
    const double w = options_.width, h = options_.height;
    clip = Bounds{-w / 2, -h / 2, w / 2, h / 2};
    auto box = newRoundedRect(this, 0, 0, w, h, 6);
    box->anchorX = box->anchorY = 0.5;
    box->setFillColor({1, 1, 1, 1});
    box->setStroke({0.6f, 0.6f, 0.6f, 1}, 2);
    box_ = box;
    TextOptions t;
    t.font = options_.font;
    t.fontSize = options_.fontSize;
    auto shown = newText(this, t);
    shown->anchorX = 0;
    shown->anchorY = 0.5;
    shown->setFillColor({0, 0, 0, 1});
    shown_ = shown;
    // Never shown: refresh sets it to the text before the cursor and reads its width to place the
    // caret.
    auto measure = newText(this, t);
    measure->isVisible = false;
    measure_ = measure;
    auto caret = newRect(this, 0, 0, 2, options_.fontSize * 1.1);
    caret->anchorX = 0;
    caret->anchorY = 0.5;
    caret->setFillColor({0.1f, 0.3f, 0.9f, 1});
    caret_ = caret;
    refresh();
    // The listener is stored with the field, so it holds a weak reference; a shared one would make
    // the field own itself.
    addTouchListener([weak = std::weak_ptr<DisplayObject>(shared_from_this())](const TouchEvent& e) {
        auto self = std::static_pointer_cast<TextField>(weak.lock());
        if (!self) return false;
        if (e.phase == TouchPhase::ended && !self->isFocused()) self->focus();
        return true;
    });
    // The hook compares owners rather than locking, which gives the right answer even if the field
    // has already expired by then.
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
    addRemoveHook([weak] {
        // A field removed while focused takes the keyboard with it, quietly.
        if (!focused().owner_before(weak) && !weak.owner_before(focused())) {
            focused().reset();
            keyboard(false);
        }
    });
}

void TextField::refresh() {
    auto shown = shown_.lock();
    auto measure = measure_.lock();
    auto caret = caret_.lock();
    auto box = box_.lock();
    if (!shown || !measure || !caret || !box) return;
    const std::string before = text_.substr(0, cursor_) + preview_;
    shown->setText(text_.substr(0, cursor_) + preview_ + text_.substr(cursor_));
    measure->setText(before);
    const double pad = 8, inner = options_.width - 2 * pad;
    const double caretAt = before.empty() ? 0 : measure->width();
    // With a width of 200, inner is 184. A caret at 250 gives a shift of 66, so the text starts at
    // -158 and the caret lands at 92, the right edge less the padding. A caret at 50 needs no
    // shift.
    const double shift = std::max(0.0, caretAt - inner);   // keeps the cursor in view
    shown->x = -options_.width / 2 + pad - shift;
    caret->x = shown->x + caretAt;
    const bool on = isFocused();
    caret->isVisible = on;
    box->setStrokeColor(on ? Color{0.1f, 0.3f, 0.9f, 1} : Color{0.6f, 0.6f, 0.6f, 1});
}

void TextField::notify(TextFieldPhase phase) {
    if (options_.listener) {
        // Holds the field until the listener returns, since the listener may remove it and drop
        // the last other reference.
        auto keep = shared_from_this();
        options_.listener(*this, {phase, text_});
    }
}

void TextField::setText(std::string text) {
    text_ = cleaned(text);
    cursor_ = text_.size();
    preview_.clear();
    refresh();
}

bool TextField::isFocused() const { return focused().lock().get() == this; }

void TextField::focus() {
    if (isFocused() || isRemoved()) return;
    // The other field has to leave first: its blur closes the keyboard, which would undo the
    // opening below, and its "ended" should come before this field's "began".
    if (auto other = focused().lock()) other->blur();
    focused() = std::static_pointer_cast<TextField>(shared_from_this());
    keyboard(true);
    refresh();
    notify(TextFieldPhase::began);
}

void TextField::blur() {
    if (!isFocused()) return;
    // Cleared before the listener runs, so a blur called from inside it returns at once instead of
    // sending "ended" twice.
    focused().reset();
    preview_.clear();
    keyboard(false);
    refresh();
    notify(TextFieldPhase::ended);
}

void TextField::insert(std::string_view utf8) {
    const std::string add = cleaned(utf8);
    preview_.clear();
    // Even with nothing to add, the preview was just cleared and has to vanish from the screen.
    if (add.empty()) {
        refresh();
        return;
    }
    text_.insert(cursor_, add);
    cursor_ += add.size();
    refresh();
    notify(TextFieldPhase::editing);
}

void TextField::setPreview(std::string utf8) {
    preview_ = cleaned(utf8);
    refresh();
}

bool TextField::key(const std::string& name, bool ctrl) {
    auto keep = shared_from_this();
    if (name == "return" || name == "keypad enter") {
        // Submitting leaves the text and the focus as they are; a listener that wants the keyboard
        // closed calls blur itself.
        notify(TextFieldPhase::submitted);
    } else if (name == "back") {
        blur();
    } else if (name == "backspace" && cursor_ > 0) {
        const std::size_t from = prevBoundary(text_, cursor_);
        text_.erase(from, cursor_ - from);
        cursor_ = from;
        refresh();
        notify(TextFieldPhase::editing);
    } else if (name == "delete" && cursor_ < text_.size()) {
        text_.erase(cursor_, nextBoundary(text_, cursor_) - cursor_);
        refresh();
        notify(TextFieldPhase::editing);
    } else if (name == "left") {
        cursor_ = prevBoundary(text_, cursor_);
        refresh();
    } else if (name == "right") {
        cursor_ = nextBoundary(text_, cursor_);
        refresh();
    } else if (name == "home") {
        cursor_ = 0;
        refresh();
    } else if (name == "end") {
        cursor_ = text_.size();
        refresh();
    } else if (ctrl && name == "v" && SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
        char* clip = SDL_GetClipboardText();
        if (clip) {
            insert(clip);
            // SDL allocated this string, so SDL has to free it; insert has made its own copy by
            // now.
            SDL_free(clip);
        }
    }
    return true;
}

std::shared_ptr<TextField> newTextField(Group* parent, TextFieldOptions options) {
    // Plain new, because std::make_shared cannot reach the private constructor. build comes after
    // it as a separate step, since shared_from_this needs an owning pointer to exist.
    std::shared_ptr<TextField> field(new TextField(std::move(options)));
    (parent ? *parent : display::nativeLayer()).insert(field);
    field->build();
    return field;
}

std::shared_ptr<TextField> focusedTextField() {
    auto f = focused().lock();
    return f && !f->isRemoved() ? f : nullptr;
}

void dismissKeyboard() {
    if (auto f = focusedTextField()) f->blur();
}

namespace textInput {

// Keys pressed while a field had the keyboard: their release is the field's too, even when the press
// itself left the field (Escape), so that the game does not act on it.
std::set<std::string>& keysDownInField() {
    static std::set<std::string> keys;
    return keys;
}

bool key(const events::KeyEvent& k, bool ctrl) {
    auto f = focusedTextField();
    // Checked before the focus. Escape going down is noted and blurs the field, so when it comes
    // up no field has focus, yet the release is still claimed here.
    if (k.phase == events::KeyPhase::up && keysDownInField().erase(k.keyName) > 0) return true;
    if (!f) return false;
    if (k.phase == events::KeyPhase::down) {
        keysDownInField().insert(k.keyName);
        f->key(k.keyName, ctrl);
    }
    return true;
}

void text(const std::string& utf8) {
    if (auto f = focusedTextField()) f->insert(utf8);
}

void editing(const std::string& utf8) {
    if (auto f = focusedTextField()) f->setPreview(utf8);
}

void reset() {
    // Unlike blur, this sends no "ended" event.
    focused().reset();
    keysDownInField().clear();
    keyboard(false);
}

} // namespace textInput
} // namespace platform::native
