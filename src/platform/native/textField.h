#pragma once
// One-line text fields on the system's text input. A touch on a field focuses it (one field at a time);
// while focused, every key goes to it first and none reaches the game: typed text (UTF-8) goes in at
// the cursor, the input method's preview shows at the cursor until it is committed, Backspace, Delete,
// Left, Right, Home and End edit, Ctrl+V pastes, Return submits and Escape leaves the field.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/displayObject.h"
#include "platform/events.h"

namespace platform::native {

class TextField;

enum class TextFieldPhase { began, editing, ended, submitted };

struct TextFieldEvent {
    TextFieldPhase phase = TextFieldPhase::began;
    std::string text;   // the field's text after the change
};

struct TextFieldOptions {
    double x = 0, y = 0;                 // centre
    double width = 200, height = 40;
    std::string text;
    double fontSize = 20;
    std::string font;                    // empty: the system font
    std::function<void(TextField&, const TextFieldEvent&)> listener;
};

class TextField : public Group {
public:
    const std::string& text() const { return text_; }
    /// Replaces the text (no event); the cursor goes to its end.
    void setText(std::string text);
    /// The input method's uncommitted text, shown at the cursor.
    const std::string& preview() const { return preview_; }
    /// Byte offset of the cursor in text().
    std::size_t cursor() const { return cursor_; }
    bool isFocused() const;
    /// Takes the keyboard ("began"); a field focused before is left first.
    void focus();
    /// Leaves the field and closes the keyboard ("ended"); nothing when it is not focused.
    void blur();
    /// Types `utf8` at the cursor ("editing"); line breaks and other control characters are dropped.
    void insert(std::string_view utf8);

    // The app's text input, for the focused field.
    void setPreview(std::string utf8);
    bool key(const std::string& keyName, bool ctrl);

private:
    friend std::shared_ptr<TextField> newTextField(Group* parent, TextFieldOptions options);
    explicit TextField(TextFieldOptions options);
    void build();
    void refresh();
    void notify(TextFieldPhase phase);

    TextFieldOptions options_;
    std::string text_, preview_;
    std::size_t cursor_ = 0;
    std::weak_ptr<RoundedRect> box_;
    std::weak_ptr<Text> shown_, measure_;
    std::weak_ptr<Rect> caret_;
};

/// Makes a field inside `parent` (nullptr: the native layer, above everything).
std::shared_ptr<TextField> newTextField(Group* parent, TextFieldOptions options);

/// The focused field, if any.
std::shared_ptr<TextField> focusedTextField();
/// Leaves whatever field is focused (closes the keyboard).
void dismissKeyboard();

namespace textInput {
/// A key for the focused field; true when a field is focused (the key is then the field's).
bool key(const events::KeyEvent& k, bool ctrl);
void text(const std::string& utf8);      // committed text
void editing(const std::string& utf8);   // the input method's preview
void reset();                            // tests
} // namespace textInput

} // namespace platform::native
