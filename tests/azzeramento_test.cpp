// Puts every module's state back as at start before each test, so that the
// tests pass in any order within one process.
#include <gtest/gtest.h>
#include "dorvelta/vocabolario/cache.h"
#include "dorvelta/vocabolario/dizionario.h"
#include "dorvelta/ricerca/griglia.h"
#include "dorvelta/ricerca/indice.h"
#include "dorvelta/vocabolario/lettura.h"
#include "dorvelta/libro/libro.h"
#include "dorvelta/riga/opzioni.h"
#include "dorvelta/uscite/pagine.h"
#include "dorvelta/ricerca/parametri.h"
#include "dorvelta/ricerca/ricerca.h"
#include "dorvelta/regole/rifinitura.h"
#include "dorvelta/vocabolario/scelte.h"
#include "dorvelta/uscite/scrittura.h"
#include "dorvelta/regole/tema.h"
#include "dorvelta/ricerca/usate.h"
#include "dorvelta/uscite/uscite.h"
#include "dorvelta/vocabolario/utf8.h"
#include "platform/driver_mouse.h"
#include "platform/file_sicuri.h"
#include "platform/terminale.h"
#include "platform/vga.h"
#include "platform/video.h"
#include "toolkit/carattere.h"
#include "toolkit/grafica.h"
#include "toolkit/mouse.h"

// Resets the state of the program's modules through one reset call per module, run by a GoogleTest
// listener that a static initialiser installs ahead of main. Tests can therefore leave globals
// changed, as the cache tests do with lettura_fetta_minima, and a module with new global state
// needs its reset added to this list.
static void azzera_tutto()
{
    azzera_opzioni();  // the limits too
    azzera_parametri();
    libera_usate();
    azzera_indice();
    azzera_dizionario();
    azzera_lettura();
    azzera_cache();
    azzera_libro();
    azzera_utf8();
    azzera_griglia();
    azzera_ricerca();
    azzera_rifinitura();
    azzera_scrittura();
    azzera_tema();
    azzera_scelte();
    azzera_pagine();
    azzera_uscite();
    azzera_file_sicuri();
    azzera_tasti();
    azzera_pc();
    azzera_vga();
    azzera_driver_mouse();
    azzera_mouse();
    azzera_grafica();
    azzera_carattere();
}

// OnTestStart fires before the test's fixture object is constructed, so what a constructor or
// SetUp prepares survives the reset. Nothing is reset after the last test.
struct azzeramento : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { azzera_tutto(); }
};

// Registered before main runs the tests.
static const bool registrato = [] {
    // Append hands ownership to GoogleTest, which deletes the listener itself, so it must stay
    // heap-allocated and not be deleted here.
    testing::UnitTest::GetInstance()->listeners().Append(new azzeramento);
    return true;
}();
