/*
 * Builds a form holding an image button, a picture button, a filtering edit and a combo box, each
 * with an object name and text. It then checks that testsupport::FormKeys lists each text under a
 * key made of the component name and a suffix: _Caption for buttons, _Text for edits and _item_
 * with an index for combo items. The "m3/s" item under index 1 shows that item indices start at 0.
 */
#include "controls/BMPButton.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "tests/support/FormKeys.h"

#include <gtest/gtest.h>

// The form translator reaches the components' texts under their component names.
TEST(ControlsOnAForm, TranslatorFindsCaptionsTextsAndComboItems)
{
    QWidget form;
    form.setObjectName("TestForm");
    auto* button = new TImageButton(&form);
    button->setObjectName("btnPrj");
    button->SetText("工程");
    auto* ok = new TBMPButton(&form);
    ok->setObjectName("BMPButton3");
    ok->SetText("确定");
    auto* edit = new TMVQEdit(&form);
    edit->setObjectName("edtHeight");
    edit->SetText("0");
    auto* combo = new TMyComboBox(&form);
    combo->setObjectName("cbbFlowUnit");
    combo->addItems({"m3/h", "m3/s"});

    std::vector<LgFormKey> keys = testsupport::FormKeys(&form);
    // Only the first entry with the key is checked. The lambda returns false when no entry has the
    // key.
    auto has = [&](const std::string& key, const std::string& text) {
        for (const LgFormKey& k : keys)
            if (k.key == key)
                return k.text == text;
        return false;
    };
    EXPECT_TRUE(has("btnPrj_Caption", "工程"));
    EXPECT_TRUE(has("BMPButton3_Caption", "确定"));
    EXPECT_TRUE(has("edtHeight_Text", "0"));
    EXPECT_TRUE(has("cbbFlowUnit_item_1", "m3/s"));
}
