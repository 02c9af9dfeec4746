/*
 * Runs the sprite engine on the fixture's recording canvas and checks what it draws, moves,
 * collides and frees. Sprites join their engine when constructed and stay in a list sorted by Z,
 * which the move, draw and collision passes walk. Kill marks a sprite dead, and FreeDead deletes
 * it later, outside any running move; weak handles then read null. Most tests act through that
 * cycle: create, set fields, move or draw, compare the captured quads or logged names, then kill
 * and free before the next case.
 */
#include "EngineTestSupport.h"
#include "engine/AsphyreSprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using engine_test::AddImage;
using SpriteEngine = engine_test::EngineFixture;
using engine_test::ExpectQuadNear;
using engine_test::Rect;
using Names = std::vector<std::string>;

namespace {

// Counts its moves and reports its own freeing.
struct Probe : TSprite {
    Probe(TSpriteEngine* e, std::string name, Names* freed = nullptr) : TSprite(e), freed(freed) {
        Name = std::move(name);
        // With this image each probe yields one quad per draw, so tests can count probes by
        // counting quads.
        ImageName = "/img";
    }
    ~Probe() override {
        // Name belongs to the base class, which is still whole while this destructor runs. The
        // list pointed to must outlive the probe.
        if (freed != nullptr) freed->push_back(Name);
    }
    // The base move is not called, so a probe counts its turns and does nothing else.
    void DoMove(double) override { ++moves; }
    int moves = 0;
    Names* freed;
};

} // namespace

// ---- Z order ----

TEST_F(SpriteEngine, KeepsSpritesSortedByZWithTheNewestFirstAmongEquals) {
    TSprite* old = MakeSprite("/old", 0);
    MakeSprite("/new", 0);
    MakeSprite("/top", 5);
    TSprite* bottom = MakeSprite("/bottom", -1);
    engine->Draw();
    EXPECT_EQ(DrawnNames(), (Names{"/bottom", "/new", "/old", "/top"}));

    // The same Z again leaves the order alone; a new Z re-sorts, in front of the older sprites of that Z.
    quads.clear();
    old->SetZ(0);
    // Coming from Z -1, it enters the Z 5 group ahead of "/top", which was there before it.
    bottom->SetZ(5);
    engine->Draw();
    EXPECT_EQ(DrawnNames(), (Names{"/new", "/old", "/bottom", "/top"}));

    quads.clear();
    // The value 1 walks the same list backwards. Only the drawing turns round: Items(0) is still
    // "/new".
    engine->DrawOrder = 1;
    engine->Draw();
    EXPECT_EQ(DrawnNames(), (Names{"/top", "/bottom", "/old", "/new"}));
    EXPECT_EQ(engine->Items(0)->ImageName, "/new");
    EXPECT_EQ(engine->Items(-1), nullptr);
    EXPECT_EQ(engine->Items(engine->Count()), nullptr);
}

// ---- dead list and the weak handle ----

TEST_F(SpriteEngine, KilledSpriteIsMovedAndDrawnUntilFreeDeadThenItsHandlesReadNull) {
    Names freed;
    auto* first = new Probe(engine.get(), "first", &freed);
    auto* second = new Probe(engine.get(), "second", &freed);
    auto* keeper = new Probe(engine.get(), "keeper", &freed);
    SpriteRef<Probe> firstRef = first, secondRef = second, keeperRef = keeper;
    // A handle typed to the base class follows the same object, and must go null together with the
    // derived one.
    SpriteRef<TSprite> baseRef = first;

    first->Kill();
    // A second Kill changes nothing: two sprites are dead after three calls, so neither can be
    // freed twice.
    first->Kill();
    second->Kill();
    EXPECT_EQ(engine->DeadCount(), 2);
    EXPECT_TRUE(first->Dead());

    // Dead sprites keep taking part until FreeDead, so all three probes give a quad here.
    engine->Move(1.0);
    engine->Draw();
    EXPECT_EQ(first->moves, 1);
    EXPECT_EQ(quads.size(), 3u);
    EXPECT_EQ(firstRef.Get(), first);

    engine->FreeDead();
    EXPECT_EQ(freed, (Names{"second", "first"})); // the last killed is freed first
    EXPECT_EQ(engine->Count(), 1);
    EXPECT_EQ(engine->DeadCount(), 0);
    EXPECT_EQ(firstRef.Get(), nullptr);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(baseRef.Get(), nullptr);
    EXPECT_EQ(keeperRef.Get(), keeper);
    SpriteRef<Probe> copy = keeperRef;
    EXPECT_EQ(copy->Name, "keeper");

    // Freeing the engine frees the rest, last in the list first, and clears their handles too.
    new Probe(engine.get(), "raised", &freed);
    // The new probe starts at Z 0 ahead of the keeper, so it is item 0. Raising it to 3 puts it
    // behind the keeper, and it is then the first to go when the engine is freed from the end.
    engine->Items(0)->SetZ(3);
    // The engine belongs to the fixture and would outlive this test's local list, into which the
    // probes write when freed. It therefore has to go before the body ends.
    engine.reset();
    EXPECT_EQ(freed, (Names{"second", "first", "raised", "keeper"}));
    EXPECT_EQ(keeperRef.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(SpriteEngine, DrawSkipsDrawnApartSpritesThatDrawClassDrawsByClass) {
    struct Tile : TSprite {
        using TSprite::TSprite;
    };
    struct GoldTile : Tile {
        using Tile::Tile;
    };
    struct Panel : TSprite {
        using TSprite::TSprite;
    };
    AddImage(images, "/tile", 10, 10);
    AddImage(images, "/gold", 10, 10);
    AddImage(images, "/panel", 10, 10);
    // DrawnApart takes the sprite out of the ordinary Draw and leaves it to DrawClass.
    auto make = [&](TSprite* s, const char* image, int z) {
        s->ImageName = image;
        s->DrawnApart = true;
        s->SetZ(z);
        return s;
    };
    make(new GoldTile(engine.get()), "/gold", 2);
    make(new Panel(engine.get()), "/panel", 1);
    TSprite* tile = make(new Tile(engine.get()), "/tile", 0);
    MakeSprite("/plain", 5);

    engine->Draw();
    EXPECT_EQ(DrawnNames(), (Names{"/plain"}));
    quads.clear();
    // A derived class counts as its base here: the GoldTile is drawn as a Tile, and list order by
    // Z puts the tile at 0 before the gold one at 2.
    engine->DrawClass<Tile>();
    EXPECT_EQ(DrawnNames(), (Names{"/tile", "/gold"}));

    tile->Kill();
    // CountOfClass includes the dead until they are freed; CountAliveOfClass leaves them out at
    // once.
    EXPECT_EQ(engine->CountOfClass<Tile>(), 2);
    EXPECT_EQ(engine->CountAliveOfClass<Tile>(), 1);
    // Everything derives from TSprite, so this is the whole list: two tiles, the panel and the
    // plain sprite.
    EXPECT_EQ(engine->CountOfClass<TSprite>(), 4);
    engine->FreeDead();
    EXPECT_EQ(engine->CountOfClass<Tile>(), 1);
}

// ---- moves: failures, kills and nesting during a pass ----

TEST_F(SpriteEngine, MoveDropsAFailingSpriteAndGoesOn) {
    // Throws either a standard exception, whose text reaches the log, or a bare int, which has no
    // text to give.
    struct Thrower : TSprite {
        Thrower(TSpriteEngine* e, bool stdError) : TSprite(e), stdError(stdError) {}
        void DoMove(double) override {
            if (stdError) throw std::runtime_error("boom");
            throw 7;
        }
        bool stdError;
    };
    engine_test::GameLogCapture log;
    new Thrower(engine.get(), true);
    new Thrower(engine.get(), false);
    auto* after = new Probe(engine.get(), "after");
    // Placed behind both throwers, so its turn comes only if the pass survives the two failures
    // before it.
    after->SetZ(1);
    engine->Move(1.0);
    engine->Move(1.0);
    EXPECT_EQ(after->moves, 2);
    // A failure repeats every update step; the log has it once.
    EXPECT_EQ(log.CountOf("Sprite move failed: boom"), 1);
    // The line without a text is counted apart from the one ending in "boom", although it is the
    // beginning of that line.
    EXPECT_EQ(log.CountOf("Sprite move failed"), 1);
}

TEST_F(SpriteEngine, SpriteKilledDuringAnotherSpritesMoveLivesToTheEndOfTheFrame) {
    struct Killer : TSprite {
        using TSprite::TSprite;
        void DoMove(double) override {
            for (auto& victim : victims) {
                // The check is needed in the second move, when the victims have been freed and
                // their handles are null.
                if (victim) victim->Kill();
            }
        }
        std::vector<SpriteRef<TSprite>> victims;
    };
    auto* before = new Probe(engine.get(), "before");
    auto* killer = new Killer(engine.get());
    killer->SetZ(1);
    auto* after = new Probe(engine.get(), "after");
    // Z values 0, 1 and 2 put one victim on each side of the killer, so one has already moved when
    // it is killed and the other has not.
    after->SetZ(2);
    killer->victims = {before, after};

    engine->Move(1.0);
    EXPECT_EQ(before->moves, 1);
    EXPECT_EQ(after->moves, 1); // killed before its turn, still moved in this pass
    EXPECT_TRUE(after->Dead());
    engine->Draw();
    EXPECT_EQ(quads.size(), 2u); // the killer has no image; both victims are still drawn
    engine->FreeDead();
    EXPECT_EQ(engine->Count(), 1);
    engine->Move(1.0); // the killer's handles now read null
    EXPECT_FALSE(killer->victims[0]);
    EXPECT_FALSE(killer->victims[1]);
}

// A sprite whose move runs a whole loading frame, as the loading screen does from inside a screen's move:
// the old screen's sprites are killed, new ones are inserted ahead of it, and the engines are moved, drawn
// and told to free their dead, all before the outer move has returned.
TEST_F(SpriteEngine, NestedMovesAndInsertionsDuringAMoveFreeNothingUntilThePassEnds) {
    TSpriteEngine loading(&canvas, &images);
    Names freed;
    struct Loader : TSprite {
        using TSprite::TSprite;
        void DoMove(double argument) override {
            ++moves;
            // The nested Move below reaches this sprite again. Without this return it would start
            // another loading frame each time and not come to an end.
            if (depth > 0) return;
            ++depth;
            // Newest goes first among equals, so all forty land at Z 0 ahead of the neighbour and
            // of this sprite at Z 10. The list thus shifts while the outer pass is part way
            // through it.
            for (int i = 0; i < 40; ++i) new Probe(Engine(), "new");
            if (neighbour) neighbour->Kill();
            // The sprite kills itself while its own move is running, so it must stay allocated
            // until that move has returned.
            Kill();
            Engine()->Move(argument);
            Engine()->Draw();
            // The outer pass is still running, so this request must free nothing. The lines after
            // it read this sprite's members and would otherwise touch freed memory.
            Engine()->FreeDead();
            loadingEngine->Move(argument);
            loadingEngine->Draw();
            loadingEngine->FreeDead();
            // At Z 10 it is the last in the list, whatever was inserted ahead of it.
            stillHere = Engine()->Items(Engine()->Count() - 1) == this;
            --depth;
        }
        int moves = 0, depth = 0;
        bool stillHere = false;
        SpriteRef<TSprite> neighbour;
        TSpriteEngine* loadingEngine = nullptr;
    };
    auto* neighbour = new Probe(engine.get(), "neighbour", &freed);
    auto* loader = new Loader(engine.get());
    loader->SetZ(10);
    loader->neighbour = neighbour;
    loader->loadingEngine = &loading;
    // Belongs to the second engine, which has no pass running, so the FreeDead inside the loader's
    // move can delete it straight away.
    auto* die = new Probe(&loading, "die", &freed);
    die->Kill();
    SpriteRef<Loader> loaderRef = loader;

    engine->Move(1.0);
    EXPECT_TRUE(loader->stillHere);
    EXPECT_EQ(loader->moves, 2); // its own turn and the nested pass
    // Once before the loader's turn and once in the nested pass. The forty insertions push it
    // further along the list, yet it gets no third turn.
    EXPECT_EQ(neighbour->moves, 2);
    EXPECT_EQ(freed, (Names{"die"})); // the loading engine was not moving: its dead went at once
    // Forty new probes plus the neighbour and the loader, both dead but not yet freed.
    EXPECT_EQ(engine->Count(), 42);
    EXPECT_EQ(engine->DeadCount(), 2);

    // With no pass running, the dead now go. The loader keeps no freed list, so its null handle is
    // the evidence for it, while the neighbour's name appears in the log.
    engine->FreeDead();
    EXPECT_FALSE(loaderRef);
    EXPECT_EQ(engine->Count(), 40);
    EXPECT_EQ(freed, (Names{"die", "neighbour"}));
}

// A sprite may end another one itself (as an owner tears down its parts) during a move or while the
// engine frees everything.
TEST_F(SpriteEngine, SpritesFreedOrKilledByOtherSpritesLeaveNothingDangling) {
    Names freed;
    struct Owner : Probe {
        using Probe::Probe;
        ~Owner() override {
            // Get returns null if the part has already gone, which keeps it from being deleted
            // twice. This runs before the Probe destructor, so the part's name is logged ahead of
            // the owner's.
            if (auto* p = part.Get()) delete p;
            // Only marks the neighbour. When FreeDead is what deletes the owner, this adds to the
            // dead list while that list is being worked through.
            if (auto* n = neighbour.Get()) n->Kill();
        }
        void DoMove(double argument) override {
            Probe::DoMove(argument);
            if (dropOnMove) {
                if (auto* p = part.Get()) delete p;
            }
        }
        SpriteRef<TSprite> part, neighbour;
        bool dropOnMove = false;
    };
    auto* owner = new Owner(engine.get(), "owner", &freed);
    owner->SetZ(5);
    auto* part = new Probe(engine.get(), "part", &freed);
    // Directly behind the owner at Z 5, so deleting it takes away the very sprite whose turn would
    // be next.
    part->SetZ(6);
    auto* neighbour = new Probe(engine.get(), "neighbour", &freed);
    auto* last = new Probe(engine.get(), "last", &freed);
    last->SetZ(9);
    owner->part = part;
    owner->neighbour = neighbour;

    owner->dropOnMove = true;
    engine->Move(1.0); // the part goes in the owner's move; the pass goes on past the gap
    EXPECT_EQ(freed, (Names{"part"}));
    EXPECT_EQ(last->moves, 1);
    EXPECT_EQ(engine->Count(), 3);

    // Killed in the same frame, the owner is freed first and frees its part itself.
    auto* third = new Probe(engine.get(), "third part", &freed);
    third->Kill();
    owner->part = third;
    // Killed after its part, the owner is freed before it, as the last killed goes first. Its
    // destructor deletes the part, which is itself waiting in the dead list, so that entry must
    // not be freed again.
    owner->Kill();
    engine->FreeDead();
    EXPECT_EQ(freed, (Names{"part", "third part", "owner"}));
    EXPECT_TRUE(neighbour->Dead()); // killed by the owner's teardown, freed with the next dead

    owner = new Owner(engine.get(), "owner 2", &freed);
    // The list is now second part, owner 2, neighbour, last.
    owner->part = new Probe(engine.get(), "second part", &freed);
    // Freed from the end: "last", then "neighbour", then "owner 2", whose destructor takes the
    // second part with it. The part is thus logged before its owner and is not visited again.
    engine.reset();
    // The owner's own teardown frees its part before the owner itself is gone.
    EXPECT_EQ(freed, (Names{"part", "third part", "owner", "last", "neighbour", "second part", "owner 2"}));
}

// ---- collision ----

namespace {

// Logs each collision as "self>other", which shows both who was told and in what order.
struct Hitter : TSprite {
    Hitter(TSpriteEngine* e, std::string name, Names* log) : TSprite(e), log(log) {
        Name = std::move(name);
        // A target without this flag is not hit, even when the shapes overlap.
        Collidable = true;
    }
    void HandleCollision(TSprite* other) override { log->push_back(Name + ">" + other->Name); }
    Names* log;
};

// The corners run round the outline starting at (x, y), so index 2 is the opposite corner, at (x +
// size, y + size).
TPoint4 Square(float x, float y, float size) {
    return {platform::Point2f{x, y}, platform::Point2f{x + size, y}, platform::Point2f{x + size, y + size},
            platform::Point2f{x, y + size}};
}

} // namespace

TEST_F(SpriteEngine, CollideByModeAndHandOverToBothSides) {
    struct Case {
        const char* what;
        std::function<void(TSprite&, TSprite&)> setUp;
        bool hit;
    };
    // Radii 2 and 3 add up to 5. A distance of exactly 5 is a miss and 4.9 is a hit, so the
    // comparison is strict.
    auto circles = [](float distance) {
        return [distance](TSprite& a, TSprite& b) {
            a.CollideMode = 0;
            a.CollideRadius = 2;
            b.CollideRadius = 3;
            a.CollidePos = {10, 10};
            b.CollidePos = {10 + distance, 10};
        };
    };
    auto rects = [](TCollideRect ra, TCollideRect rb) {
        return [ra, rb](TSprite& a, TSprite& b) {
            // Only the calling sprite gets a mode: its own mode decides how both shapes are
            // compared.
            a.CollideMode = 1;
            a.CollideRect = ra;
            b.CollideRect = rb;
        };
    };
    // Tests whether a corner of b lies in a's quad, edges included: (10, 5) on the right edge
    // hits. The reverse is not tried, so a 2 by 2 quad wholly inside b is a miss, since b's
    // corners are all outside it.
    auto quads = [](TPoint4 qa, TPoint4 qb) {
        return [qa, qb](TSprite& a, TSprite& b) {
            a.CollideMode = 2;
            a.CollideQuad = qa;
            b.CollideQuad = qb;
        };
    };
    const Case cases[] = {
        {"circles at the sum of the radii", circles(5.0f), false},
        {"circles just inside", circles(4.9f), true},
        {"rectangles touching sideways", rects({0, 0, 10, 10}, {10, 0, 20, 10}), false},
        {"rectangles touching below", rects({0, 0, 10, 10}, {0, 10, 10, 20}), false},
        {"rectangles overlapping by one", rects({0, 0, 10, 10}, {9, 9, 20, 20}), true},
        {"a corner on the quad's edge", quads(Square(0, 0, 10), Square(10, 5, 4)), true},
        {"a corner inside the quad", quads(Square(0, 0, 10), Square(-2, -2, 4)), true},
        {"no corner inside", quads(Square(0, 0, 10), Square(11, 0, 4)), false},
        {"the other quad around this one", quads(Square(2, 2, 2), Square(0, 0, 10)), false},
        {"an unknown mode", [](TSprite& a, TSprite&) { a.CollideMode = 3; }, false},
        {"the other not collidable",
         [&rects](TSprite& a, TSprite& b) {
             // The rectangles coincide, so they would hit; the flag set next is all that prevents
             // it. The two dead cases are built in the same way.
             rects({0, 0, 9, 9}, {0, 0, 9, 9})(a, b);
             b.Collidable = false;
         },
         false},
        {"this one dead",
         [&rects](TSprite& a, TSprite& b) {
             rects({0, 0, 9, 9}, {0, 0, 9, 9})(a, b);
             a.Kill();
         },
         false},
        {"the other dead",
         [&rects](TSprite& a, TSprite& b) {
             rects({0, 0, 9, 9}, {0, 0, 9, 9})(a, b);
             b.Kill();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names log;
        auto* a = new Hitter(engine.get(), "a", &log);
        auto* b = new Hitter(engine.get(), "b", &log);
        c.setUp(*a, *b);
        // Starts as true, so a miss has to write false and cannot pass by leaving the field alone.
        a->Collided = true;
        a->Collide(b);
        EXPECT_EQ(a->Collided, c.hit);
        // The sprite that called Collide is told first, then its partner. A miss tells neither.
        EXPECT_EQ(log, (c.hit ? Names{"a>b", "b>a"} : Names{}));
        a->Kill();
        b->Kill();
        engine->FreeDead();
    }
    Names log;
    auto* a = new Hitter(engine.get(), "a", &log);
    // A null partner is accepted and counts as no hit.
    a->Collide(nullptr);
    EXPECT_FALSE(a->Collided);
}

TEST_F(SpriteEngine, CollideAllTestsEverySpriteItselfIncludedInTheOrderAsked) {
    Names log;
    auto* cursor = new Hitter(engine.get(), "cursor", &log);
    cursor->CollideMode = 1;
    // Lies inside the targets' rectangles and overlaps itself, so the sprite collides with itself
    // as well.
    cursor->CollideRect = {5, 5, 6, 6};
    for (int z = 1; z <= 3; ++z) {
        auto* target = new Hitter(engine.get(), "t" + std::to_string(z), &log);
        target->SetZ(z);
        target->CollideRect = {0, 0, 10, 10};
    }
    auto* missed = new Hitter(engine.get(), "far", &log);
    missed->CollideRect = {50, 50, 60, 60};

    auto cursorSide = [&log] {
        Names seen;
        for (const auto& entry : log) {
            // Keeps the entries the cursor received and cuts off the seven characters of
            // "cursor>". The targets' own entries are dropped.
            if (entry.rfind("cursor>", 0) == 0) seen.push_back(entry.substr(7));
        }
        log.clear();
        return seen;
    };
    cursor->CollideAll(0);
    // Order 0 runs from the end of the list to its start. The cursor appears twice because,
    // against itself, it is both the caller and the partner.
    EXPECT_EQ(cursorSide(), (Names{"t3", "t2", "t1", "cursor", "cursor"}));
    cursor->CollideAll(1);
    EXPECT_EQ(cursorSide(), (Names{"cursor", "cursor", "t1", "t2", "t3"}));
    // An order other than 0 and 1 tests nothing.
    cursor->CollideAll(2);
    EXPECT_TRUE(log.empty());
}

// ---- world offset and visible window ----

TEST_F(SpriteEngine, DrawsOnlyInsideTheVisibleWindowAndShiftsByTheWorldOffset) {
    // A desktop-fitted mode with an X offset of -171: the window reaches 1024 + 3 x 171 to the right.
    TSpriteEngine wide(&canvas, &images, -171, 0);
    // The position on screen is X - WorldX, here X + 171, and that shifted value is compared with
    // the window.
    wide.WorldX = -171;
    wide.WorldY = 0;
    EXPECT_EQ(wide.WindowLeft, -2000);
    EXPECT_EQ(wide.WindowTop, -150);
    EXPECT_EQ(wide.WindowWidth, 1537);
    EXPECT_EQ(wide.WindowHeight, 768);

    struct Case {
        float x, y;
        bool visible;
        bool drawn;
    };
    // All four borders are exclusive. On the left -2171 + 171 = -2000 is out and -1999.5 is in; on
    // the right 1366 + 171 = 1537 is out and 1536.5 is in. The last case is well inside but not
    // visible.
    const Case cases[] = {
        {-2171.0f, 100, true, false}, {-2170.5f, 100, true, true}, {100, -150, true, false},
        {100, -149.5f, true, true},   {1366, 100, true, false},    {1365.5f, 100, true, true},
        {100, 768, true, false},      {100, 767.5f, true, true},   {100, 100, false, false},
    };
    for (bool animated : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (animated ? " animated" : ""));
            TSprite* s = animated ? new TAnimatedSprite(&wide) : new TSprite(&wide);
            s->ImageName = "/img";
            s->X = c.x;
            s->Y = c.y;
            s->Visible = c.visible;
            quads.clear();
            wide.Draw();
            EXPECT_EQ(quads.size(), c.drawn ? 1u : 0u);
            if (c.drawn) {
                EXPECT_FLOAT_EQ(quads[0].corners[0].x, c.x + 171.0f);
            }
            // Removed before the next case, so each draw sees one sprite and the quad count speaks
            // for that case alone.
            s->Kill();
            wide.FreeDead();
        }
    }
}

// ---- draw modes ----

TEST_F(SpriteEngine, EachDrawModeHandsTheCanvasItsQuad) {
    GameOptions.Resolution = 1; // 800 x 600: scale 0.78125
    engine->WorldX = 10;
    engine->WorldY = 20;
    // Four different colours, so a mode that takes the corner colours cannot be mistaken for one
    // that uses the sprite's single colour.
    const platform::ColorSet corners{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80FFFFFFu};
    struct Case {
        int mode;
        std::function<void(TSprite&)> setUp;
        platform::Quad quad;
        int pattern;
        bool cornerColours;
    };
    // P = (110 + 5 + 1 - 10, 220 - 20) = (106, 200), i.e. (82.8125, 156.25) on the device; the image is
    // 100 x 50, drawn by the scaled modes as 78 x 39 whole pixels. The quad of modes 3 and 4 is
    // (0, 0)-(10, 10) moved by (5 + 1 - 10, -20).
    auto sourceRegion = [](TSourceRegion r) { return [r](TSprite& s) { s.SourceRegion = r; }; };
    auto sourceRegionF = [](TSourceRegionF r, float scaleY) {
        // The vertical scale shows that mode 8 applies it: 20 * 3 * 0.78125 = 46.875.
        return [r, scaleY](TSprite& s) {
            s.SourceRegionF = r;
            s.ScaleY = scaleY;
        };
    };
    // Mode 1 centres the quad on P: 82.8125 - 78.125 / 2 = 43.75. Mode 5 stretches its region to
    // the draw size, 40 * 0.78125 = 31.25 wide, and mode 6 also applies ScaleX, giving 62.5. Modes
    // 5 and 7 take the pattern from their source region, while 6 and 8 expect pattern 0 although
    // the sprite's Pattern is 1.
    const Case cases[] = {
        {0, [](TSprite&) {}, Rect(82.8125f, 156.25f, 78, 39), 1, false},
        {1, [](TSprite&) {}, Rect(43.75f, 136.71875f, 78.125f, 39.0625f), 1, false},
        {2, [](TSprite&) {}, Rect(82.8125f, 156.25f, 78, 39), 1, true},
        {3, [](TSprite&) {}, Rect(-3.125f, -15.625f, 7.8125f, 7.8125f), 1, false},
        {4, [](TSprite&) {}, Rect(-3.125f, -15.625f, 7.8125f, 7.8125f), 1, true},
        {5, sourceRegion({2, 10, 10, 20, 20, false, false}), Rect(82.8125f, 156.25f, 31.25f, 23.4375f), 2,
         false},
        {6, [](TSprite& s) { s.ScaleX = 2; }, Rect(82.8125f, 156.25f, 62.5f, 23.4375f), 0, false},
        {7, sourceRegionF({3, 1.5, 2.5, 30, 20}, 1), Rect(82.8125f, 156.25f, 23.4375f, 15.625f), 3, false},
        // A width below 1 takes the whole pattern at its own size.
        {7, sourceRegionF({3, 0, 0, 0.5, 20}, 1), Rect(82.8125f, 156.25f, 78.125f, 39.0625f), 3, false},
        {8, sourceRegionF({0, 0, 0, 30, 20}, 3), Rect(82.8125f, 156.25f, 23.4375f, 46.875f), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("draw mode " + std::to_string(c.mode));
        auto* s = new TSprite(engine.get());
        s->ImageName = "/img";
        s->X = 110;
        s->Y = 220;
        s->OffsetX = 5;
        s->OffsetX2 = 1;
        s->Pattern = 1;
        s->SetRed(1);
        s->SetGreen(2);
        s->SetBlue(3);
        s->SetAlpha(4);
        s->BlendOp = platform::kBlendAdd;
        s->CornerColours = corners;
        // Shows up in the expected sizes of modes 5 and 6; the other modes must ignore it.
        s->DrawWidth = 40;
        s->DrawHeight = 30;
        s->SetDrawMode(c.mode);
        // Runs after the common values so that a case can override them.
        c.setUp(*s);
        quads.clear();
        engine->Draw();
        ASSERT_EQ(quads.size(), 1u);
        ExpectQuadNear(quads[0].corners, c.quad);
        EXPECT_EQ(quads[0].pattern, c.pattern);
        // Red 1 sits in the lowest byte and alpha 4 in the highest, hence 0x04030201. Modes 2 and
        // 4 use the corner colours instead.
        EXPECT_EQ(quads[0].colors, c.cornerColours ? corners : platform::Uniform(0x04030201u));
        EXPECT_EQ(quads[0].blend, platform::kBlendAdd);
        s->Kill();
        engine->FreeDead();
    }
}

TEST_F(SpriteEngine, ImageNamePatternAndModeRulesOfDrawing) {
    AddImage(images, "/frame3", 8, 8);
    auto* s = new TSprite(engine.get());
    // Gives an empty string unless exactly one quad came out, so a sprite that is skipped reads as
    // "".
    auto drawnOnce = [&] {
        quads.clear();
        engine->Draw();
        return quads.size() == 1 ? quads[0].image + "#" + std::to_string(quads[0].pattern) : "";
    };
    s->ImageName = "/frame";
    EXPECT_EQ(drawnOnce(), ""); // name mode 1: "/frame" alone, which is missing
    // Name mode 0 appends the frame number to the image name: "/frame" and 3 become "/frame3".
    s->NameMode = 0;
    s->Frame = 3;
    EXPECT_EQ(drawnOnce(), "/frame3#0");

    s->NameMode = 1;
    s->ImageName = "/IMG"; // lookups ignore case
    // The image has patterns 0 to 3. These are the values just outside, and they draw nothing
    // instead of being clamped.
    for (int pattern : {-1, 4}) {
        s->Pattern = pattern;
        EXPECT_EQ(drawnOnce(), "") << "pattern " << pattern;
    }
    s->Pattern = 3;
    EXPECT_EQ(drawnOnce(), "/img#3");
    s->SetDrawMode(5);
    // Mode 5 looks at the region's pattern, so 9 stops the drawing although the sprite's own
    // Pattern of 3 is valid.
    s->SourceRegion.Pattern = 9;
    EXPECT_EQ(drawnOnce(), "");

    // Modes outside 0 to 8 fall back to 0. The first of them replaces mode 5, so the setter does
    // more than ignore a bad value.
    for (int mode : {9, -1, 200}) {
        s->SetDrawMode(mode);
        EXPECT_EQ(s->DrawMode(), 0) << mode;
    }
    s->SetDrawMode(8);
    EXPECT_EQ(s->DrawMode(), 8);

    // The default alpha of -1 that some screens pass draws opaque: the colour takes the low byte.
    s->SetDrawMode(0);
    s->SetAlpha(-1);
    // 263 keeps its low byte, 7, without spilling into green. In the same way -1 gives an alpha of
    // 255.
    s->SetRed(256 + 7);
    quads.clear();
    engine->Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colors[0], platform::MakeColor(7, 255, 255, 255));

    EXPECT_EQ(s->PatternWidth(), 100);
    EXPECT_EQ(s->PatternHeight(), 50);
    EXPECT_EQ(s->ImageWidth(), 100);
}

// ---- assignment and animation ----

TEST_F(SpriteEngine, AssignCopiesTheListedFieldsOnly) {
    auto* from = new TAnimatedSprite(engine.get());
    from->Name = "source";
    from->ImageName = "/img";
    from->NameMode = 0;
    from->X = 1;
    from->Y = 2;
    from->SetZ(7);
    from->Quad = Square(1, 1, 3);
    from->OffsetX2 = 4;
    from->Mirror = true;
    from->ScaleX = 2;
    from->ScaleFromCenter = true;
    from->SetAlpha(9);
    from->CornerColours = platform::Uniform(0x11223344u);
    from->Pattern = 3;
    from->Frame = 3;
    from->CollideMode = 2;
    from->Collidable = true;
    from->CollideRadius = 5;
    from->CollideRect = {1, 2, 3, 4};
    from->Angle = 1.5f;
    from->BlendOp = platform::kBlendAdd;
    from->SetDrawMode(4);
    from->Visible = false;
    from->DrawnApart = true;
    from->SourceRegion.Width = 12;
    from->SourceRegionF.Width = 13;
    from->DrawWidth = 14;
    from->Playing = false;
    from->Looped = false;
    from->SetFirstFrame(6);
    from->FrameCount = 4;
    from->Speed = 0.5f;
    // Set to a value other than the default so that the check below can show that Assign leaves
    // the target's mode alone.
    from->PlayMode = 2;

    auto* to = new TAnimatedSprite(engine.get());
    to->Assign(*from);
    EXPECT_EQ(to->Name, "source");
    EXPECT_EQ(to->NameMode, 0);
    EXPECT_EQ(to->Z(), 7);
    // The copy enters the Z 7 group ahead of its source, which leaves the source last. Copying the
    // bare number without sorting would break the list order.
    EXPECT_EQ(engine->Items(engine->Count() - 1), from); // re-sorted in front of the older Z 7 sprite
    EXPECT_FLOAT_EQ(to->Quad[2].x, 4);
    EXPECT_TRUE(to->Mirror);
    EXPECT_TRUE(to->ScaleFromCenter);
    EXPECT_EQ(to->Alpha, 9);
    EXPECT_EQ(to->CornerColours, from->CornerColours);
    EXPECT_EQ(to->CollideRect.Bottom, 4);
    EXPECT_EQ(to->DrawMode(), 4);
    EXPECT_FALSE(to->Visible);
    EXPECT_EQ(to->BlendOp, platform::kBlendAdd);
    // From here to DrawWidth the target keeps its defaults: the drawn-apart flag, both source
    // regions and the draw size are not carried over.
    EXPECT_FALSE(to->DrawnApart);
    EXPECT_EQ(to->SourceRegion.Width, 0);
    EXPECT_EQ(to->SourceRegionF.Width, 0);
    EXPECT_EQ(to->DrawWidth, 0);
    EXPECT_FALSE(to->Playing);
    EXPECT_FALSE(to->Looped);
    EXPECT_EQ(to->FirstFrame, 6);
    // Follows from the first frame: the source's position became 6 when its first frame was set.
    EXPECT_FLOAT_EQ(to->Position, 6);
    EXPECT_EQ(to->FrameCount, 4);
    EXPECT_FLOAT_EQ(to->Speed, 0.5f);
    EXPECT_EQ(to->PlayMode, 0);

    // From a plain sprite the animation fields stay; a dead source makes a dead copy that is freed.
    auto* plain = new TSprite(engine.get());
    // Killed before the copy, so that Assign has a dead state to pass on. The copy must also be on
    // the engine's dead list, or FreeDead would not delete it.
    plain->Kill();
    auto* other = new TAnimatedSprite(engine.get());
    other->Assign(*plain);
    EXPECT_TRUE(other->Playing);
    EXPECT_TRUE(other->Dead());
    SpriteRef<TAnimatedSprite> otherRef = other;
    engine->FreeDead();
    EXPECT_FALSE(otherRef);
}

TEST_F(SpriteEngine, AnimationStepsByPlayMode) {
    struct Case {
        const char* what;
        std::uint8_t playMode;
        bool looped;
        int first, count;
        float speed, position;
        int steps;
        int pattern;
        bool playing;
        double argument = 1.0;
    };
    // Speed 0.1 is one frame per update step.
    const Case cases[] = {
        {"forward, not looped, 5 frames from 10", 0, false, 10, 5, 0.1f, 0, 10, 14, false},
        {"forward, looped, back to the first", 0, true, 10, 5, 0.1f, 0, 6, 10, true},
        {"forward at half a frame per step", 0, true, 0, 10, 0.05f, 0, 5, 2, true},
        {"forward with argument 2", 0, true, 0, 10, 0.1f, 0, 3, 6, true, 2.0},
        {"backward, looped, from the first to the last", 1, true, 0, 4, 0.1f, 0, 1, 3, true},
        {"backward, looped, a few frames down", 1, true, 0, 4, 0.1f, 0, 3, 1, true},
        {"backward, not looped, stops on the first", 1, false, 0, 4, 0.1f, 3, 5, 0, false},
        {"ping-pong, looped, turns at both ends", 2, true, 0, 3, 0.1f, 0, 5, 1, true},
        {"ping-pong, not looped, rests at the bottom", 2, false, 0, 3, 0.1f, 0, 6, 1, true},
        {"a default sprite shows pattern 0", 0, true, 0, 0, 0, 0, 1, 0, true},
        {"no frames, not looped: one before the first", 0, false, 0, 0, 0.1f, 0, 1, -1, false},
    };
    // With this step a speed of 0.1 moves one frame and 0.05 half a frame, so five half steps from
    // 0 reach 2.5 and show pattern 2. An argument of 2 doubles the advance: three steps reach 6.
    // Backward over four frames, 0 wraps to 3, and two more steps give 1.
    FrameTimeStep = 0.1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = new TAnimatedSprite(engine.get());
        s->SetAnimationSimple("/img", c.first, c.count, c.speed, c.looped, c.playMode);
        // Set after the animation call, so the case's own start position is the one that counts.
        // It may lie below the first frame: the first two cases start at 0 with frames from 10.
        s->Position = c.position;
        // A leftover value, so that a case expecting pattern 0 proves the move wrote it.
        s->Pattern = 3;
        for (int i = 0; i < c.steps; ++i) engine->Move(c.argument);
        EXPECT_EQ(s->Pattern, c.pattern);
        EXPECT_EQ(s->Playing, c.playing);
        // Pattern -1 has no matching frame to compare, so Frame is checked for the other cases.
        if (c.pattern >= 0) {
            EXPECT_EQ(s->Frame, c.pattern);
        }
        s->Kill();
        engine->FreeDead();
    }

    auto* still = new TAnimatedSprite(engine.get());
    still->SetAnimation("/img", 0, 4, 0.1f, true, true, true, 0);
    EXPECT_TRUE(still->Mirror);
    still->Pattern = 2;
    // Active and Playing each stop the animation alone. They are switched off one at a time, and
    // Pattern must keep its 2 in both moves.
    still->Active = false;
    engine->Move(1.0);
    EXPECT_EQ(still->Pattern, 2);
    still->Active = true;
    still->Playing = false;
    engine->Move(1.0);
    EXPECT_EQ(still->Pattern, 2);

    // SetFirstFrame moves the position only when the frame changes.
    still->Position = 2.5f;
    still->SetFirstFrame(0);
    EXPECT_FLOAT_EQ(still->Position, 2.5f);
    // A real change from 0 to 1 puts the position on the new first frame and drops the 2.5.
    still->SetFirstFrame(1);
    EXPECT_FLOAT_EQ(still->Position, 1.0f);
}
