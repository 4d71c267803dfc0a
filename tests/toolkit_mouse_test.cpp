// Mouse pointer routines against the scripted mouse driver.
#include <gtest/gtest.h>
#include "platform/driver_mouse.h"
#include "platform/pc.h"
#include "platform/vga.h"
#include "platform/video.h"
#include "toolkit/grafica.h"
#include "toolkit/mouse.h"

namespace {

// Resets both sides: the scripted driver's state and the variables infomouse fills. The call log
// is emptied last, so a test can index its own calls from 0.
void nuovo_mouse(int presente)
{
    azzera_pc();
    mouse_presente = presente;
    mouse_x = mouse_y = mouse_pulsanti = mouse_visibile = 0;
    mouseb1 = mouseb2 = 0;
    mousex = mousey = 0;
    mouse_azzera_chiamate();
}

}  // namespace

// Relies on the tests running in the order they are defined: if shuffled, it could see the
// position left by an infomouse test.
TEST(ToolkitMouse, VariablesStartAtZero)
{
    // Checked before any other mouse test touches them.
    EXPECT_EQ(mouseb1, 0);
    EXPECT_EQ(mouseb2, 0);
    EXPECT_EQ(mousex, 0);
    EXPECT_EQ(mousey, 0);
}

// The result is inverted with respect to the name: 0 when a mouse is there, 1 when it is not. The
// 0x1234 put in BX beforehand shows whether the driver wrote to that register.
TEST(ToolkitMouse, RilevamouseTellsWhetherTheDriverReportsNoMouse)
{
    nuovo_mouse(1);
    regs.x.bx = 0x1234;
    EXPECT_EQ(rilevamouse(), 0);
    EXPECT_EQ(regs.x.ax, 0xFFFF);
    EXPECT_EQ(regs.x.bx, 2);  // the driver tells its buttons

    nuovo_mouse(0);
    regs.x.bx = 0x1234;
    EXPECT_EQ(rilevamouse(), 1);
    EXPECT_EQ(regs.x.bx, 0x1234);
    // The assertion stops the test before it reads an entry that was never recorded.
    ASSERT_EQ(mouse_numero_chiamate, 1);
    EXPECT_EQ(mouse_chiamate[0].funzione, 0);
}

TEST(ToolkitMouse, AccendimAndSpegnimShowAndHideThePointer)
{
    nuovo_mouse(1);
    regs.x.cx = 77;
    accendim();
    EXPECT_EQ(mouse_visibile, 1);
    spegnim();
    EXPECT_EQ(mouse_visibile, 0);
    EXPECT_EQ(regs.x.cx, 77);  // only AX is set
    ASSERT_EQ(mouse_numero_chiamate, 2);
    EXPECT_EQ(mouse_chiamate[0].funzione, 1);
    EXPECT_EQ(mouse_chiamate[1].funzione, 2);
}

TEST(ToolkitMouse, InfomouseKeepsEachButtonBitInItsPlace)
{
    struct Caso {
        int pulsanti;
        uint8_t b1, b2;
    };
    // mouseb1 is the buttons value masked with 1 and mouseb2 the value masked with 2, so a pressed
    // second button reads 2, not 1. Higher bits are dropped: 7 gives 1 and 2, 0x102 gives 0 and 2.
    const Caso casi[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {3, 1, 2}, {4, 0, 0}, {7, 1, 2}, {0x102, 0, 2}};
    for (const Caso& c : casi) {
        nuovo_mouse(1);
        mouse_pulsanti = c.pulsanti;
        infomouse();
        EXPECT_EQ(mouseb1, c.b1) << "buttons " << c.pulsanti;
        EXPECT_EQ(mouseb2, c.b2) << "buttons " << c.pulsanti;
    }
}

TEST(ToolkitMouse, InfomouseStoresThePositionInDriverUnits)
{
    nuovo_mouse(1);
    // 639 lies beyond the 320 columns of the screen: infomouse does not halve it.
    mouse_x = 639;
    mouse_y = 199;
    infomouse();
    EXPECT_EQ(mousex, 639);
    EXPECT_EQ(mousey, 199);
    mouse_x = 0xFFFF;  // all 16 bits are kept
    mouse_y = 0x8000;
    infomouse();
    EXPECT_EQ(mousex, 0xFFFF);
    EXPECT_EQ(mousey, 0x8000);
    EXPECT_EQ(mouse_chiamate[1].funzione, 3);
}

TEST(ToolkitMouse, PuliscischermomouseHidesSetsMode13hThenShows)
{
    nuovo_mouse(1);
    resol = 0;
    accendim();
    // Drops the call made by accendim, so that entry 0 is the first one made by
    // puliscischermomouse.
    mouse_azzera_chiamate();
    int azzeramenti = vga_azzeramenti;
    vga_memoria[5] = 3;

    puliscischermomouse();

    // Each logged call carries the video mode and the count of clearings at that moment, and these
    // prove the order: hide in text mode with the old count, then show in mode 13h with the count
    // one higher.
    ASSERT_EQ(mouse_numero_chiamate, 2);
    EXPECT_EQ(mouse_chiamate[0].funzione, 2);
    EXPECT_EQ(mouse_chiamate[0].modo, MODO_TESTO);
    EXPECT_EQ(mouse_chiamate[0].azzeramenti, azzeramenti);  // hidden before the screen is cleared
    EXPECT_EQ(mouse_chiamate[1].funzione, 1);
    EXPECT_EQ(mouse_chiamate[1].modo, MODO_GRAFICO);
    EXPECT_EQ(mouse_chiamate[1].azzeramenti, azzeramenti + 1);  // shown after
    EXPECT_EQ(mouse_visibile, 1);
    EXPECT_EQ(vga_memoria[5], 0);
    EXPECT_EQ(resol, 0);
}
