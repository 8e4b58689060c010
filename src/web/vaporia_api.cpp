// The flat C interface over the one program object; see vaporia_api.h. Each export
// forwards to app::Program and hands its results on as numbers, pointers and UTF-8 texts.
#include "web/vaporia_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/Program.h"
#include "core/i18n/Catalogue.h"
#include "core/model/NumText.h"
#include "core/render/GraphRaster.h"
#include "core/render/ReportPicture.h"
#include "core/scenario/SinarioEdit.h"
#include "core/scenario/SinarioRecord.h"
#include "core/scenario/Utf.h"
#include "core/settings/ConfigImport.h"
#include "core/settings/ProfileText.h"
#include "core/settings/SettingsLimits.h"
#include "web/Lessons.h"

// Every export returns the program's change mask unchanged, so the C header's bits and
// app::Program's must be equal; a renumbering on either side stops the build here.
static_assert(int{VAPORIA_CHANGED_TEMPERATURE} == int{app::kTemperature} && int{VAPORIA_CHANGED_READOUT} == int{app::kReadout}
              && int{VAPORIA_CHANGED_FIELD} == int{app::kField} && int{VAPORIA_CHANGED_GRAPH} == int{app::kGraph}
              && int{VAPORIA_CHANGED_LIQUID} == int{app::kLiquid} && int{VAPORIA_CHANGED_SETTINGS} == int{app::kSettings}
              && int{VAPORIA_CHANGED_PLAYBACK} == int{app::kPlayback} && int{VAPORIA_CHANGED_GRAPH_SHOWN} == int{app::kGraphShown}
              && int{VAPORIA_CHANGED_SCENARIO} == int{app::kScenario} && int{VAPORIA_CHANGED_VALUES_KIND} == int{app::kValuesKind}
              && int{VAPORIA_CHANGED_NOTICE} == int{app::kNotice} && int{VAPORIA_CHANGED_MOTION} == int{app::kMotion}
              && int{VAPORIA_CHANGED_MARKERS} == int{app::kMarkers} && int{VAPORIA_CHANGED_LANGUAGE} == int{app::kLanguage},
              "the C interface's bits are the program's");

namespace {

// 16 MiB; vaporia_input refuses a larger buffer and returns null.
constexpr std::size_t kMaxInput = 16u << 20;

// The program and what only the C interface needs: the face's clock, the buffers it reads.
struct Web {
    // The program reads time only through these two callbacks, both fed from nowMs: the time of
    // day as float seconds, and the clock as whole milliseconds, rounded down.
    Web() : program([this] { return TimeOfDay(); }, [this] { return static_cast<std::int64_t>(std::floor(nowMs)); }) {}

    app::Program program;
    // Milliseconds from the face; only SetNow and vaporia_init change it.
    double nowMs = 0;
    double startMs = 0;
    double startTimeOfDay = 0;

    render::GraphRaster graphRaster; // the graph at the display's pixels
    render::GraphRaster::Box graphDirty;
    render::Report report;
    std::vector<render::LegendItem> legend; // the report's legend, as last listed
    std::vector<render::LegendItem> panelLegend; // the legend beside the graph, as last listed
    // One entry per report legend item, sized by vaporia_report_legend and filled by the face
    // through the pointer vaporia_report_legend_widths gives out.
    std::vector<std::int32_t> legendWidths;  // their lines' widths, from the face
    // The label fonts' ink per character, from the face: 0 the panel's, 1 the report's.
    std::array<std::array<render::CharInk, render::kLabelChars.size()>, 2> ink{};
    // Which of the two ink tables the face has committed; until then the built-in defaults are
    // used.
    std::array<bool, 2> inkGiven{};
    std::vector<std::uint8_t> png;
    std::string out; // the last text returned
    // Sized by vaporia_input to one byte more than asked and zeroed, so its data always ends with
    // a 0.
    std::vector<std::uint8_t> input;
    std::string config; // the last CONFIG.INI taken in
    std::string error;
    // The bytes vaporia_sinario_encode hands out; the pointer stays good until the next encode.
    std::array<unsigned char, mdlSinario::kRecordSize> record{};

    // The time of day now, continued from the one given at start.
    float TimeOfDay() const
    {
        // Seconds since start are added to the start time of day: a start of 86390 and 20 seconds
        // later gives t = 86410, which wraps to 10.
        const double t = startTimeOfDay + (nowMs - startMs) / 1000.0;
        // The double fmod keeps a negative t in range: -5 gives fmod(-5, 86400) = -5, plus 86400,
        // fmod again, 86395. A non-finite t reads as midnight.
        return static_cast<float>(std::isfinite(t) ? std::fmod(std::fmod(t, 86400.0) + 86400.0, 86400.0) : 0.0);
    }
};

// Made on first use and never freed; the exports reach it through W() or P().
Web* g = nullptr;

Web& W()
{
    // An export called before vaporia_init still gets a started program, with both clocks at zero.
    if (!g) {
        g = new Web; // lives as long as the module
        // vaporia_init finds g already set and only starts the program.
        vaporia_init(0, 0);
    }
    return *g;
}

app::Program& P() { return W().program; }

void SetNow(double nowMs)
{
    Web& w = W();
    // A non-finite or earlier time is ignored, so the program's timers never see the clock go
    // back.
    if (std::isfinite(nowMs) && nowMs >= w.nowMs) w.nowMs = nowMs; // the clock never goes back
}

// Each returned text lives in the one string out, so a pointer is good only until the next
// text-returning export. g is used without a check, so W() or P() must already have run.
const char* Out(std::string text)
{
    g->out = std::move(text);
    return g->out.c_str();
}

// A null pointer from the face reads as an empty text instead of being dereferenced.
std::string_view Text(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// The report's label font until the face measures its own: the panel's default, three times.
const render::CharInk* DefaultReportInk()
{
    // Built once on first call; each of the five measures is the panel default times three, so an
    // advance of 5 becomes 15.
    static const auto table = [] {
        std::array<render::CharInk, render::kLabelChars.size()> t{};
        for (std::size_t k = 0; k < t.size(); ++k) {
            const render::CharInk& one = render::kDefaultLabelInk[k];
            t[k] = {3 * one.advance, 3 * one.left, 3 * one.top, 3 * one.right, 3 * one.bottom};
        }
        return t;
    }();
    return table.data();
}

int StepsInUse() { return mdlSinario::StepsInUse(P().Sinario()); }

int InsertStep(int selectedRow, const mdlSinario::SinarioStep& step)
{
    // 1 when the step went in, 0 when InsertStep refused it; the scenario is edited in place.
    return mdlSinario::InsertStep(P().EditSinario(), selectedRow, step) ? 1 : 0;
}

std::string Trimmed(const std::u16string& t)
{
    // Only the space U+0020 is trimmed, from both ends; an empty or all-space title gives an empty
    // text. For "  ab " first is 2 and last is 3, so the length is 2.
    const auto first = t.find_first_not_of(u' ');
    if (first == std::u16string::npos) return {};
    return utf::Utf8Of(t.substr(first, t.find_last_not_of(u' ') - first + 1));
}

// Numbers are written the way the settings boxes show them: the whole-number fields through
// FormatWhole, container and the pressure bounds through FormatGeneral. A which outside 0 to 7
// gives an empty text.
std::string SettingText(const SystemSettings& s, int which)
{
    switch (which) {
    case 0: return numtext::FormatGeneral(s.container);
    case 1: return numtext::FormatWhole(s.mol);
    // Units outside the lists read as their first entry, as FillSettingsBoxes shows them: a
    // temperatureUnit of 5 gives "0".
    case 2: return numtext::FormatWhole(s.temperatureUnit >= 0 && s.temperatureUnit < 2 ? s.temperatureUnit : 0);
    case 3: return numtext::FormatWhole(s.pressureUnit >= 0 && s.pressureUnit < 3 ? s.pressureUnit : 0);
    case 4: return numtext::FormatWhole(s.grphWMin);
    case 5: return numtext::FormatWhole(s.grphWMax);
    case 6: return numtext::FormatGeneral(s.grphHMin);
    case 7: return numtext::FormatGeneral(s.grphHMax);
    default: return {};
    }
}

} // namespace

extern "C" {

int vaporia_init(double time_of_day_seconds, double now_ms)
{
    // May run again: a later call keeps the Web object and its buffers but restarts the clock and
    // the program with an empty edited scenario.
    if (!g) g = new Web;
    Web& w = *g;
    w.nowMs = std::isfinite(now_ms) ? now_ms : 0;
    w.startMs = w.nowMs;
    // The face's time of day in seconds; a non-finite value counts as midnight.
    w.startTimeOfDay = std::isfinite(time_of_day_seconds) ? time_of_day_seconds : 0;
    w.error.clear();
    w.program.EditSinario() = {};
    w.program.Start(false);
    w.program.StartTicking();
    return 1;
}

uint8_t* vaporia_input(size_t size)
{
    if (size > kMaxInput) return nullptr;
    Web& w = W();
    // One extra zero byte, so text written into the buffer is always terminated; later size checks
    // see size + 1.
    w.input.assign(size + 1, 0);
    return w.input.data();
}

const char* vaporia_version(void)
{
    W();
    return Out("1.0.0");
}

int vaporia_activate(const char* config_ini, double now_ms)
{
    SetNow(now_ms);
    SystemSettings s{};
    // A null config reads as empty; the mask LoadSystemSettingsFromText returns goes to Activate
    // along with the settings.
    const unsigned replaced = mdlSystem::LoadSystemSettingsFromText(s, Text(config_ini));
    return P().Activate(s, replaced);
}

const char* vaporia_take_notice(void) { return Out(P().TakeNotice()); }

const char* vaporia_settings_to_ini(const char* old_text) { return Out(P().SettingsIni(Text(old_text))); }

// The raw values, unlike vaporia_setting_text, which brings a unit outside its list back to 0; a
// which outside 0 to 7 gives 0.
double vaporia_setting(int which)
{
    const SystemSettings& s = P().Settings();
    switch (which) {
    case 0: return s.container;
    case 1: return s.mol;
    case 2: return s.temperatureUnit;
    case 3: return s.pressureUnit;
    case 4: return s.grphWMin;
    case 5: return s.grphWMax;
    case 6: return s.grphHMin;
    case 7: return s.grphHMax;
    default: return 0;
    }
}

const char* vaporia_setting_text(int which) { return Out(SettingText(P().Settings(), which)); }

// Reads a CONFIG.INI text into fresh settings, leaving the program's own settings untouched.
const char* vaporia_ini_setting_text(const char* config_ini, int which)
{
    SystemSettings s{};
    mdlSystem::LoadSystemSettingsFromText(s, Text(config_ini));
    return Out(SettingText(s, which));
}

int vaporia_config_import(size_t size, double file_size)
{
    Web& w = W();
    // size is clamped to the buffer less its extra zero byte: with 99 bytes asked (a 100-byte
    // buffer), a size of 500 becomes 99; with no buffer, 0.
    if (size >= w.input.size()) size = w.input.empty() ? 0 : w.input.size() - 1;
    // A file beyond size_t (4 GiB in wasm) counts as the largest size.
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
    // NaN or any file_size below size counts as size, and anything at or beyond size_t's top as
    // the largest value: for file_size 5e9 in wasm, whole is SIZE_MAX.
    const std::size_t whole = !(file_size >= static_cast<double>(size)) ? size
        : file_size >= static_cast<double>(kLargest) ? kLargest : static_cast<std::size_t>(file_size);
    mdlSystem::ImportedConfig r = mdlSystem::ImportConfigBytes(
        std::string_view(reinterpret_cast<const char*>(w.input.data()), size), whole, w.program.Language());
    w.error = std::move(r.reason);
    w.config = std::move(r.bytes);
    // On success, the length of the bytes now in config, read through vaporia_config_bytes;
    // otherwise -1, with the reason in vaporia_error_text.
    return r.ok ? static_cast<int>(w.config.size()) : -1;
}

const uint8_t* vaporia_config_bytes(void) { return reinterpret_cast<const uint8_t*>(W().config.data()); }

int vaporia_settings_take(int temperature_unit, int pressure_unit, const char* grph_w_min,
                          const char* grph_w_max, const char* press_w_min,
                          const char* press_w_max, const char* container, const char* mol)
{
    // The face's pressure range texts map to the grphH pair, as in the desktop dialog.
    mdlSystem::SettingsBoxes b;
    b.temperatureUnit = temperature_unit;
    b.pressureUnit = pressure_unit;
    b.grphWMin = Text(grph_w_min);
    b.grphWMax = Text(grph_w_max);
    b.grphHMin = Text(press_w_min);
    b.grphHMax = Text(press_w_max);
    b.container = Text(container);
    b.mol = Text(mol);
    const mdlSystem::TakenBoxes taken = mdlSystem::TakeSettingsBoxes(P().Settings(), b);
    if (taken.faults != 0) {
        W().error = mdlSystem::FaultText(taken.faults, P().Language());
        // The first box at fault, in tab order, as -1 - its bit's place.
        int bit = 0;
        while (!(taken.faults & (1u << bit))) ++bit;
        // faults 0b0100 has bit 2 as its lowest set bit and gives -3; a take without faults
        // returns TakeSettings' result instead.
        return -1 - bit;
    }
    return P().TakeSettings(taken.settings);
}

void vaporia_settings_defaults(void)
{
    SystemSettings s{};
    mdlSystem::InitSystemSettings(s);
    // The defaults go through TakeSettings like typed values, so the program reports their changes
    // the same way.
    P().TakeSettings(s);
}

const char* vaporia_label(int which)
{
    simulation::UnitLabels l = P().Labels();
    switch (which) {
    case 0: return Out(std::move(l.temperature));
    case 1: return Out(std::move(l.pressure));
    case 2: return Out(std::move(l.mol));
    case 3: return Out(std::move(l.container));
    // Empty unless data-book values are in use; then the current language's mark.
    case 4: return Out(P().DataBook() ? std::string(simulation::DataBookMark(P().Language())) : std::string());
    default: return Out({});
    }
}

int vaporia_set_temperature_text(const char* text, double now_ms)
{
    SetNow(now_ms);
    return P().TemperatureTyped(Text(text));
}

const char* vaporia_temperature_text(void) { return Out(P().TemperatureText()); }
const char* vaporia_readout_text(void) { return Out(P().ReadoutText()); }
int vaporia_temperature_refused(void) { return P().TemperatureRefused() ? 1 : 0; }
double vaporia_readout_pressure(void) { return P().ReadoutPressure(); }

// The time is taken first, so the spin acts at the face's current clock.
int vaporia_spin(int direction, double now_ms)
{
    SetNow(now_ms);
    return P().Spin(direction);
}

int vaporia_select_liquid(int index, double now_ms)
{
    SetNow(now_ms);
    return P().SelectLiquid(index);
}

int vaporia_liquid(void) { return P().State().curLiquid; }
int vaporia_selected_liquid(void) { return P().SelectedLiquid(); }

int vaporia_set_data_book(int on, double now_ms)
{
    SetNow(now_ms);
    return P().SetDataBook(on != 0);
}

int vaporia_next_wake_ms(double now_ms)
{
    SetNow(now_ms);
    const auto ms = P().NextWakeMs();
    // When no wake is due, VAPORIA_NO_WAKE is returned in place of a time.
    return ms ? *ms : VAPORIA_NO_WAKE;
}

int vaporia_wake(double now_ms)
{
    SetNow(now_ms);
    return P().Wake();
}

int vaporia_field_width(void) { return render::FieldPicture::kWidth; }
int vaporia_field_height(void) { return render::FieldPicture::kHeight; }
const uint8_t* vaporia_field_pixels(void) { return P().FieldPixels().Bytes(); }

int vaporia_graph_width(void) { return render::GraphPicture::kWidth; }
int vaporia_graph_height(void) { return render::GraphPicture::kHeight; }
const uint8_t* vaporia_graph_pixels(void)
{
    // The list of what changed stays for the display's copy (vaporia_graph_raster).
    return P().Graph().Bytes();
}

// Packs the raster's size into one int, recovered with / 65536 and % 65536: width 600 and height
// 400 give 39322000. The graph's change list is cleared here, so the next vaporia_graph_raster
// applies only later changes.
int vaporia_graph_layout(int width, int height)
{
    Web& w = W();
    w.graphRaster.SetSize(width, height, w.program.Graph());
    w.program.Graph().ClearChanges();
    return w.graphRaster.Width() * 65536 + w.graphRaster.Height();
}

const uint8_t* vaporia_graph_raster(void)
{
    Web& w = W();
    // Apply reads the change list before it is cleared; swapping these two lines would drop the
    // updates. The dirty box is kept for vaporia_graph_dirty.
    w.graphRaster.Apply(w.program.Graph());
    w.program.Graph().ClearChanges();
    w.graphDirty = w.graphRaster.TakeDirty();
    return w.graphRaster.Bytes();
}

int vaporia_graph_raster_width(void) { return W().graphRaster.Width(); }
int vaporia_graph_raster_height(void) { return W().graphRaster.Height(); }

// Edges 0 to 3 are left, top, right and bottom of the area the last vaporia_graph_raster changed;
// any other edge gives 0.
int vaporia_graph_dirty(int edge)
{
    const render::GraphRaster::Box& d = W().graphDirty;
    switch (edge) {
    case 0: return d.left;
    case 1: return d.top;
    case 2: return d.right;
    case 3: return d.bottom;
    default: return 0;
    }
}

int vaporia_graph_label_count(void) { return static_cast<int>(P().Graph().Labels().size()); }

const char* vaporia_graph_label_text(int index)
{
    const auto& labels = P().Graph().Labels();
    // An index outside the list gives an empty text, and 0 in the x and y exports below.
    if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) return Out({});
    return Out(labels[static_cast<std::size_t>(index)].text);
}

int vaporia_graph_label_x(int index)
{
    const auto& labels = P().Graph().Labels();
    if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) return 0;
    return labels[static_cast<std::size_t>(index)].x;
}

int vaporia_graph_label_y(int index)
{
    const auto& labels = P().Graph().Labels();
    if (index < 0 || static_cast<std::size_t>(index) >= labels.size()) return 0;
    return labels[static_cast<std::size_t>(index)].y;
}

int vaporia_graph_switch(void) { return P().GraphSwitch(); }
int vaporia_graph_clear(void) { return P().GraphClear(); }
int vaporia_graph_shown(void) { return P().GraphShown() ? 1 : 0; }

const char* vaporia_points_csv(void) { return Out(P().PointsCsv()); }

int vaporia_point_count(void) { return static_cast<int>(P().Graph().Points().Size()); }

int vaporia_set_distinct_markers(int on) { return P().SetDistinctMarkers(on != 0); }
int vaporia_distinct_markers(void) { return P().DistinctMarkers() ? 1 : 0; }

int vaporia_panel_legend(void)
{
    Web& w = W();
    // A copy is kept, so the item exports below read the same list until the next call here.
    w.panelLegend = w.program.PanelLegend();
    return static_cast<int>(w.panelLegend.size());
}

namespace {
const render::LegendItem* PanelLegendItem(int index)
{
    const auto& items = W().panelLegend;
    return index >= 0 && static_cast<std::size_t>(index) < items.size() ? &items[static_cast<std::size_t>(index)] : nullptr;
}
} // namespace

const char* vaporia_panel_legend_text(int index)
{
    const render::LegendItem* it = PanelLegendItem(index);
    return Out(it ? it->text : std::string());
}

int vaporia_panel_legend_color(int index)
{
    const render::LegendItem* it = PanelLegendItem(index);
    // Packed as 0xRRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
    return it ? static_cast<int>(render::RedOf(it->color) << 16 | render::GreenOf(it->color) << 8 | render::BlueOf(it->color)) : 0;
}

int vaporia_panel_legend_shape(int index)
{
    const render::LegendItem* it = PanelLegendItem(index);
    return it ? it->shape : 0;
}

int vaporia_mark_cells(int shape) { return render::MarkCells(shape); }

int vaporia_mark_inked(int shape, int cx, int cy)
{
    const int n = render::MarkCells(shape);
    // Cells outside the shape's square are reported as not inked instead of being passed on.
    return cx >= 0 && cy >= 0 && cx < n && cy < n && render::MarkInked(shape, cx, cy) ? 1 : 0;
}

int vaporia_report_legend(void)
{
    Web& w = W();
    // The report legend uses the Runs marker style whatever the panel shows; its width list is
    // reset to zeros for the face to fill.
    w.legend = render::LegendItems(w.program.Graph().Points(), render::MarkerStyle::Runs, w.program.Language());
    w.legendWidths.assign(w.legend.size(), 0);
    return static_cast<int>(w.legend.size());
}

const char* vaporia_report_legend_text(int index)
{
    const auto& legend = W().legend;
    if (index < 0 || static_cast<std::size_t>(index) >= legend.size()) return Out({});
    return Out(legend[static_cast<std::size_t>(index)].text);
}

int32_t* vaporia_report_legend_widths(void) { return W().legendWidths.data(); }

int vaporia_report_make(void)
{
    Web& w = W();
    const std::vector<int> widths(w.legendWidths.begin(), w.legendWidths.end());
    // The report font's measured ink is used once committed, else three times the panel defaults.
    const mdlGrph::MeasureInk ink = render::MeasureFromChars(w.inkGiven[1] ? w.ink[1].data() : DefaultReportInk());
    w.report = w.program.Report(ink, widths);
    return static_cast<int>(w.report.texts.size());
}

const char* vaporia_label_ink_chars(void)
{
    W();
    return Out(std::string(render::kLabelChars));
}

double* vaporia_label_ink_table(int font)
{
    if (font < 0 || font > 1) return nullptr;
    // The face writes that font's table through this pointer, then calls vaporia_label_ink_commit.
    return &W().ink[static_cast<std::size_t>(font)][0].advance;
}

int vaporia_label_ink_commit(int font)
{
    Web& w = W();
    if (font < 0 || font > 1) return 0;
    w.inkGiven[static_cast<std::size_t>(font)] = true;
    // The report font is only marked given and is used at the next vaporia_report_make; the panel
    // font relabels the graph at once, so the graph bit is returned.
    if (font == 1) return 0;
    w.program.Graph().SetLabelInk(render::MeasureFromChars(w.ink[0].data()));
    w.program.Graph().Relabel();
    return VAPORIA_CHANGED_GRAPH;
}

size_t vaporia_report_png(size_t size)
{
    Web& w = W();
    // The first size bytes of the input buffer go to PngWithResolution; a size beyond the buffer
    // gives an empty result and 0.
    w.png = size <= w.input.size() ? render::PngWithResolution(w.input.data(), size) : std::vector<std::uint8_t>();
    return w.png.size();
}

const uint8_t* vaporia_report_png_bytes(void) { return W().png.data(); }

void vaporia_set_include_typed_through(int include) { P().Graph().SetIncludeTypedThrough(include != 0); }

int vaporia_include_typed_through(void) { return P().Graph().Points().IncludesTypedThrough() ? 1 : 0; }

int vaporia_report_width(void) { return render::kReportWidth; }
int vaporia_report_height(void) { return render::kReportHeight; }

const uint8_t* vaporia_report_pixels(void)
{
    Web& w = W();
    // A report not yet made is made here first.
    if (w.report.pixels.empty()) vaporia_report_make();
    return reinterpret_cast<const std::uint8_t*>(w.report.pixels.data());
}

const char* vaporia_report_text(int index)
{
    const auto& texts = W().report.texts;
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return Out({});
    return Out(texts[static_cast<std::size_t>(index)].text);
}

int vaporia_report_text_value(int index, int field)
{
    const auto& texts = W().report.texts;
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return 0;
    const render::ReportText& t = texts[static_cast<std::size_t>(index)];
    switch (field) {
    case 0: return t.place;
    case 1: return t.x;
    case 2: return t.y;
    case 3: return t.w;
    case 4: return t.h;
    case 5: return t.pixels;
    case 6: return t.bold ? 1 : 0;
    default: return 0;
    }
}

int vaporia_playback_toggle(void) { return P().TogglePlayback(); }
int vaporia_playback_on(void) { return P().PlaybackOn() ? 1 : 0; }
const char* vaporia_playback_text(void) { return Out(P().PlaybackText()); }

int vaporia_reset(double now_ms)
{
    SetNow(now_ms);
    return P().Reset();
}

int vaporia_key_up(int key_code, double now_ms)
{
    SetNow(now_ms);
    return P().KeyUp(key_code);
}

int vaporia_key_down(int key_code, double now_ms)
{
    SetNow(now_ms);
    return P().KeyDown(key_code);
}

int vaporia_set_motion(int on, double now_ms)
{
    SetNow(now_ms);
    return P().SetMotion(on != 0);
}

int vaporia_motion_on(void) { return P().MotionOn() ? 1 : 0; }

const char* vaporia_announcement(void) { return Out(P().Announcement()); }
const char* vaporia_field_description(void) { return Out(P().FieldDescription()); }

int vaporia_exported_point_count(void)
{
    // Clamped so a count beyond INT_MAX still fits the int return.
    return static_cast<int>(std::min<std::size_t>(P().PointCount(), std::numeric_limits<int>::max()));
}

const char* vaporia_point_text(int index)
{
    if (index < 0) return Out({});
    return Out(P().PointText(static_cast<std::size_t>(index)));
}

int vaporia_key_help_count(void) { return static_cast<int>(P().KeyHelp().size()); }

const char* vaporia_key_help_keys(int index)
{
    // The list is held for this call, and Out copies the chosen text before the list goes.
    const auto help = P().KeyHelp();
    if (index < 0 || static_cast<std::size_t>(index) >= help.size()) return Out({});
    return Out(help[static_cast<std::size_t>(index)].keys);
}

const char* vaporia_key_help_action(int index)
{
    const auto help = P().KeyHelp();
    if (index < 0 || static_cast<std::size_t>(index) >= help.size()) return Out({});
    return Out(help[static_cast<std::size_t>(index)].action);
}

int vaporia_sinario_decode(const uint8_t* bytes, size_t size, const char* file_name)
{
    Web& w = W();
    // A refusal leaves its reason in error for vaporia_error_text.
    return w.program.LoadScenarioBytes(bytes, size, &w.error, Text(file_name)) ? 1 : 0;
}

const char* vaporia_error_text(void) { return Out(W().error); }

const uint8_t* vaporia_sinario_encode(void)
{
    Web& w = W();
    // Copied into record so the pointer stays readable; its size is always kRecordSize, as
    // vaporia_sinario_size reports.
    w.record = w.program.SinarioBytes();
    return w.record.data();
}

size_t vaporia_sinario_size(void) { return mdlSinario::kRecordSize; }

const char* vaporia_caption(void) { return Out(P().Caption()); }

// The title as stored, edge spaces included; the trimmed export below drops them.
const char* vaporia_sinario_title(void) { return Out(utf::Utf8Of(mdlSinario::TitleUnits(P().Sinario()))); }

const char* vaporia_sinario_title_trimmed(void) { return Out(Trimmed(mdlSinario::TitleUnits(P().Sinario()))); }

// The title is stored as UTF-16 units; a null text gives an empty title.
void vaporia_sinario_set_title(const char* text)
{
    mdlSinario::SetTitleUnits(P().EditSinario(), utf::Utf16Of(Text(text)));
}

int vaporia_sinario_step_count(void) { return StepsInUse(); }

const char* vaporia_sinario_step_text(int index)
{
    // Row index maps to steps[index + 1], so row 0 reads the second slot.
    if (index < 0 || index >= StepsInUse()) return Out({});
    const mdlSinario::SinarioData& d = P().Sinario();
    return Out(mdlSinario::DescribeStep(d.steps[static_cast<std::size_t>(index + 1)],
                                        mdlSinario::TemperatureUnitAt(d, index, P().Settings().temperatureUnit),
                                        P().Language()));
}

int vaporia_sinario_add_init(int selected_row, int temperature_unit, int pressure_unit,
                             const char* mol, const char* container, const char* grph_w_min,
                             const char* grph_w_max, const char* press_w_min,
                             const char* press_w_max)
{
    W();
    const mdlSinario::TypedInit init = mdlSinario::InitStepFromTexts(
        temperature_unit, pressure_unit,
        {Text(mol), Text(container), Text(grph_w_min), Text(grph_w_max), Text(press_w_min), Text(press_w_max)},
        P().Language());
    W().error = init.fault;
    // A box that cannot be read gives -(box + 1): box 0 gives -1 and box 2 gives -3.
    if (!init.step) return -(init.unreadBox + 1);
    return InsertStep(selected_row, *init.step);
}

int vaporia_sinario_add_temp(int selected_row, const char* temperature, int add_temp)
{
    W();
    const auto value = numtext::ParseTypedWhole(Text(temperature));
    // An unreadable temperature gives -1, apart from InsertStep's 0 and 1.
    if (!value) return -1;
    mdlSinario::SinarioStep step;
    step.kind = mdlSinario::StepTemp;
    step.value = *value;
    step.addTemp = add_temp ? 1 : 0;
    return InsertStep(selected_row, step);
}

int vaporia_sinario_add_graph(int selected_row, int shown)
{
    mdlSinario::SinarioStep step;
    step.kind = shown ? mdlSinario::StepGrphOn : mdlSinario::StepGrphOff;
    return InsertStep(selected_row, step);
}

int vaporia_sinario_add_graph_clear(int selected_row)
{
    mdlSinario::SinarioStep step;
    step.kind = mdlSinario::StepGrphCls;
    return InsertStep(selected_row, step);
}

int vaporia_sinario_add_liquid(int selected_row, int liquid)
{
    mdlSinario::SinarioStep step;
    step.kind = mdlSinario::StepBussitu;
    // Only liquids 0 to 2 are kept; any other index is stored as -1.
    step.value = liquid >= 0 && liquid <= 2 ? liquid : -1;
    return InsertStep(selected_row, step);
}

int vaporia_sinario_delete(int selected_row)
{
    return mdlSinario::DeleteStep(P().EditSinario(), selected_row) ? 1 : 0;
}

int vaporia_lesson_count(void) { return static_cast<int>(webapi::LessonCount()); }

const char* vaporia_lesson_title(int index)
{
    W();
    mdlSinario::SinarioData d;
    if (index < 0 || static_cast<std::size_t>(index) >= webapi::LessonCount()) return Out({});
    const webapi::Lesson lesson = webapi::LessonAt(static_cast<std::size_t>(index));
    // A lesson that does not decode, or whose trimmed title is empty, is listed by its built-in
    // name.
    if (!mdlSinario::DecodeSinario(lesson.bytes, lesson.size, d)) return Out(lesson.name);
    const std::string title = Trimmed(mdlSinario::TitleUnits(d));
    return Out(title.empty() ? std::string(lesson.name) : title);
}

int vaporia_lesson_load(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= webapi::LessonCount()) return 0;
    const webapi::Lesson lesson = webapi::LessonAt(static_cast<std::size_t>(index));
    return P().LoadScenarioBytes(lesson.bytes, lesson.size, nullptr) ? 1 : 0;
}

const char* vaporia_lesson_name(int index)
{
    W();
    if (index < 0 || static_cast<std::size_t>(index) >= webapi::LessonCount()) return Out({});
    // The title export leaves its text in out; it is copied into title here, before the next Out
    // overwrites it.
    const std::string title = vaporia_lesson_title(index);
    const webapi::Lesson lesson = webapi::LessonAt(static_cast<std::size_t>(index));
    return Out(i18n::LessonName(P().Language(), lesson.name, title));
}

int vaporia_set_language(const char* code)
{
    const auto lang = i18n::FromCode(Text(code));
    // An unknown code changes nothing and returns 0.
    return lang ? P().SetLanguage(*lang) : 0;
}

const char* vaporia_language(void) { return Out(std::string(i18n::Code(P().Language()))); }

int vaporia_language_count(void) { return i18n::kLangCount; }

const char* vaporia_language_code(int index)
{
    W();
    if (index < 0 || index >= i18n::kLangCount) return Out({});
    // Indices run over AllLangs in its order, from 0 to kLangCount - 1.
    return Out(std::string(i18n::Code(i18n::AllLangs()[static_cast<std::size_t>(index)])));
}

const char* vaporia_language_name(int index)
{
    W();
    if (index < 0 || index >= i18n::kLangCount) return Out({});
    return Out(std::string(i18n::Name(i18n::AllLangs()[static_cast<std::size_t>(index)])));
}

const char* vaporia_text(const char* key) { return Out(std::string(i18n::Text(P().Language(), Text(key)))); }

const char* vaporia_format(const char* key, const char* args)
{
    std::vector<std::string_view> parts;
    std::string_view rest = Text(args);
    // Parts are split at the unit separator 0x1F: "a\x1fb" gives "a" and "b"; an empty or null
    // text gives one empty part.
    for (std::size_t at; (at = rest.find('\x1f')) != std::string_view::npos; rest.remove_prefix(at + 1))
        parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    return Out(i18n::Format(i18n::Text(P().Language(), Text(key)), parts));
}

// The key is returned through unsigned char, so a byte above 127 stays positive.
int vaporia_access_key(const char* key) { return static_cast<unsigned char>(i18n::AccessKey(P().Language(), Text(key))); }

const char* vaporia_points_csv_ja(void) { return Out(P().PointsCsv(true)); }

int vaporia_parse_number(const char* text, double* out)
{
    const auto v = numtext::ParseTypedDouble(Text(text));
    if (!v) return 0;
    // out may be null when the caller only tests whether the text parses.
    if (out) *out = *v;
    return 1;
}

} // extern "C"
