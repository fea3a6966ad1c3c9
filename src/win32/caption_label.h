#pragma once
// A label that sizes itself to its one line of text, opaque in its back colour. A single
// ampersand underlines the next character and two show one, as in the toolkit's labels.
#include <windows.h>

#include <string>

#include "handles.h"

namespace glimmerfen::win32 {

class CaptionLabel {
public:
    // A hidden child of `parent` at `left`, `top` (client pixels).
    CaptionLabel(HWND parent, int left, int top);
    ~CaptionLabel();
    CaptionLabel(const CaptionLabel&) = delete;
    CaptionLabel& operator=(const CaptionLabel&) = delete;

    // Font name and size in points; a name the system does not have gets its substitute.
    void set_font(const std::wstring& name, double points, bool bold, bool italic);
    void set_colours(COLORREF fore, COLORREF back);
    // The new text, drawn at once in one paint, the label resized from its left edge.
    void set_text(const std::wstring& text);
    void move(int left, int top);
    void show(bool visible);

    HWND hwnd() const { return hwnd_; }
    SIZE size() const;

private:
    static LRESULT CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    void paint();
    void fit();

    HWND hwnd_ = nullptr;
    std::wstring text_;
    OwnedFont font_;
    COLORREF fore_ = RGB(0, 0, 0), back_ = RGB(255, 255, 255);
};

}  // namespace glimmerfen::win32
