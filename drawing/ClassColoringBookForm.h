#pragma once
#include <string>
#include <vector>

#include "core/ClassForm.h"
#include "platform/display/Clip.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"

// The full-screen chooser of coloring pages: nine thumbnails of the page graphic at a time, paging with
// wrap-around, a close button. Choosing a thumbnail sends "LOAD_FILE" with its look and closes; closing sends
// "CLOSE_COLORINGBOOK" and the shell removes the form. It builds itself when placed on the stage.
class ClassColoringBookForm : public ClassForm {
public:
    ClassColoringBookForm();
    // The thumbnails show looks of `pageGraphic` (the app's is "ClassColoringBook").
    explicit ClassColoringBookForm(std::string pageGraphic);
    std::string className() const override { return "ClassColoringBookForm"; }
    void Destroy() override;

    void CloseFormMouseDown();
    void MovePageDown();
    void MovePageUp();
    // n from 1 to 9: the thumbnail pressed.
    void ClickBook(int n);
    void ClickBook1() { ClickBook(1); }
    void ClickBook2() { ClickBook(2); }
    void ClickBook3() { ClickBook(3); }
    void ClickBook4() { ClickBook(4); }
    void ClickBook5() { ClickBook(5); }
    void ClickBook6() { ClickBook(6); }
    void ClickBook7() { ClickBook(7); }
    void ClickBook8() { ClickBook(8); }
    void ClickBook9() { ClickBook(9); }
    void ShowCurrent();
    void ProcessBook(int look);
    void CloseForm();

    int Index = 0;
    std::vector<int> FirstPageIndex;
    platform::ClipPtr Gra;
    platform::SpritePtr opacity;
    // The number of looks of the page graphic (T), read from the first thumbnail.
    int totalLooks() const { return total_; }

private:
    void build();
    std::string pageGraphic_;
    std::vector<platform::SpritePtr> books_;      // Book1 .. Book9, absent where the artwork lacks one
    std::vector<platform::ClipPtr> thumbnails_;   // the page graphic inside each
    std::shared_ptr<platform::TextField> num_;
    int total_ = 0;
    bool built_ = false;
};
