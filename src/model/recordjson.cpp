/*
 * Turns the shared records into Json objects and back, one encode and decode pair per record type.
 * A pair for a larger record calls the pairs of its parts, so a scorecard reaches down through its
 * rows to their validity verdicts. Failure travels as an exception from whichever depth it arises,
 * and the toJson and fromJson wrappers generated at the end turn it into an empty optional. The
 * two halves of a pair must agree on keys and on which of them may be absent.
 */
#include "recordjson.h"

namespace jsonio {

namespace {

// Starting from an explicit array makes an empty list come out as [], which the reading side
// needs, since it expects the key to be there.
Json texts(const std::vector<std::string>& list)
{
    Json out = Json::array();
    for (const std::string& s : list)
        out.push_back(s);
    return out;
}

// One value that is not finite throws and so gives up the whole record, not just that item.
Json reals(const std::vector<double>& list)
{
    Json out = Json::array();
    for (double v : list)
        out.push_back(finite(v));
    return out;
}

// An empty array gives an empty list, while a single bad item fails the whole of it. The decode
// for T must be specialised above the function that instantiates this template, which is why the
// scorecard's decode comes after those of its rows and lines.
template <class T>
std::vector<T> decodeList(const Json& value)
{
    if (!value.is_array())
        throw Unreadable{};
    std::vector<T> out;
    out.reserve(value.size());
    for (const Json& item : value)
        out.push_back(decode<T>(item));
    return out;
}

// Matching is exact, including case: "RT" gives Domain::RT, while "rt" matches no table row and
// throws.
Domain readDomain(const Json& o, const char* k)
{
    auto d = domainFromCode(readText(o, k));
    if (!d)
        throw Unreadable{};
    return *d;
}

// Expects the long raw text: "L4 未测定" is found, but a bare "L4" throws.
LineSource readSource(const Json& o, const char* k)
{
    auto s = lineSourceFromRaw(readText(o, k));
    if (!s)
        throw Unreadable{};
    return *s;
}

} // namespace

Json encode(const CandidateRef& c)
{
    Json j = Json::object();
    j["id"] = c.id;
    j["createdAt"] = date(c.createdAt);
    return j;
}

template <>
CandidateRef decode<CandidateRef>(const Json& j)
{
    return CandidateRef{readText(j, "id"), readDate(j, "createdAt")};
}

Json encode(const DeviceProfile& d)
{
    Json j = Json::object();
    j["screenHz"] = d.screenHz;
    j["pixelRatio"] = finite(d.pixelRatio);
    j["inputKind"] = d.inputKind;
    j["osVersion"] = d.osVersion;
    return j;
}

template <>
DeviceProfile decode<DeviceProfile>(const Json& j)
{
    // The initialiser is positional, so the reads must follow the declaration order of the struct.
    // The last two are both texts, and swapping them would still compile.
    return DeviceProfile{readInt(j, "screenHz"), readReal(j, "pixelRatio"), readText(j, "inputKind"),
                         readText(j, "osVersion")};
}

Json encode(const ConsentRecord& c)
{
    Json j = Json::object();
    j["candidateId"] = c.candidateId;
    j["guardianVerified"] = c.guardianVerified;
    j["scope"] = c.scope;
    j["grantedAt"] = date(c.grantedAt);
    // A missing key is how a consent still standing is told from a revoked one.
    if (c.revokedAt)
        j["revokedAt"] = date(*c.revokedAt);
    return j;
}

template <>
ConsentRecord decode<ConsentRecord>(const Json& j)
{
    return ConsentRecord{readText(j, "candidateId"), readBool(j, "guardianVerified"), readText(j, "scope"),
                         readDate(j, "grantedAt"), optDate(j, "revokedAt")};
}

namespace {

// The result's forms of its field types; a real that is not finite, optional or not, throws.
void put(Json& j, const char* k, const std::string& v) { j[k] = v; }
void put(Json& j, const char* k, int v) { j[k] = v; }
void put(Json& j, const char* k, double v) { j[k] = finite(v); }
// Without this overload a bool would be promoted to int, and frameDrop would be written as 0 or 1
// instead of false or true.
void put(Json& j, const char* k, bool v) { j[k] = v; }
void put(Json& j, const char* k, const Date& v) { j[k] = date(v); }

// An empty optional adds no key at all; a filled one goes on to the plain form for its type, which
// is why those forms stand above.
template <class T>
void put(Json& j, const char* k, const std::optional<T>& v)
{
    if (v)
        put(j, k, *v);
}

} // namespace

Json encode(const TaskResult& r)
{
    Json j = Json::object();
    // Takes every field the list visits and ignores inTrialRow, so the id and the metric are
    // written here too. Overload resolution on the member's type picks the matching put.
    TaskResult::forEachField(r, [&j](TaskResult::Field field, const auto& value) { put(j, field.key, value); });
    return j;
}

template <>
TaskResult decode<TaskResult>(const Json& j)
{
    TaskResult r;
    // The same walk as in encode, this time over a mutable result, so both directions share one
    // set of keys. The domain is plain text in this record and is not looked up among the domain
    // codes here.
    TaskResult::forEachField(r, [&j](TaskResult::Field field, auto& value) { readInto(j, field.key, value); });
    // A lower-case id reads as its upper-case form.
    r.id = asUuid(member(j, "id"));
    return r;
}

Json encode(const ValidityVerdict& v)
{
    Json j = Json::object();
    j["usable"] = v.usable;
    j["reasons"] = texts(v.reasons);
    j["validRounds"] = v.validRounds;
    j["totalRounds"] = v.totalRounds;
    return j;
}

template <>
ValidityVerdict decode<ValidityVerdict>(const Json& j)
{
    // The usable flag is taken as stored and not worked out again from the counts, so a run of 10
    // valid rounds out of 10 that was marked unusable stays unusable.
    return ValidityVerdict{readBool(j, "usable"), asTexts(member(j, "reasons")), readInt(j, "validRounds"),
                           readInt(j, "totalRounds")};
}

Json encode(const SubjectOutcome& o)
{
    Json j = Json::object();
    j["subjectId"] = o.subjectId;
    // Leaving the key out keeps a subject without a score apart from one that measured 0.
    if (o.raw)
        j["raw"] = finite(*o.raw);
    j["unit"] = o.unit;
    j["display"] = o.display;
    j["detail"] = o.detail;
    j["validity"] = encode(o.validity);
    j["note"] = o.note;
    // Written even when there are no derived values, as {}, because decode requires the key and an
    // object under it.
    Json derived = Json::object();
    for (const auto& [name, value] : o.derived)
        derived[name] = finite(value);
    j["derived"] = std::move(derived);
    return j;
}

template <>
SubjectOutcome decode<SubjectOutcome>(const Json& j)
{
    SubjectOutcome o;
    o.subjectId = readText(j, "subjectId");
    o.raw = optReal(j, "raw");
    o.unit = readText(j, "unit");
    o.display = readText(j, "display");
    o.detail = readText(j, "detail");
    o.validity = decode<ValidityVerdict>(member(j, "validity"));
    o.note = readText(j, "note");
    const Json& derived = member(j, "derived");
    // An empty object passes and leaves the map empty; any other kind of value makes the whole
    // outcome unreadable.
    if (!derived.is_object())
        throw Unreadable{};
    for (const auto& [name, value] : derived.items())
        o.derived[name] = asReal(value);
    return o;
}

Json encode(const RawScoreRow& r)
{
    Json j = Json::object();
    j["subjectId"] = r.subjectId;
    // The code is a view into the domain table, so it is copied into a string for the Json value.
    j["domain"] = std::string(domainCode(r.domain));
    j["name"] = r.name;
    if (r.raw)
        j["raw"] = finite(*r.raw);
    j["unit"] = r.unit;
    j["rounds"] = reals(r.rounds);
    if (r.variance)
        j["variance"] = finite(*r.variance);
    j["validity"] = encode(r.validity);
    j["note"] = r.note;
    return j;
}

template <>
RawScoreRow decode<RawScoreRow>(const Json& j)
{
    // The row is filled key by key. If a read throws midway, the partly filled row is dropped with
    // the stack and no caller sees it.
    RawScoreRow r;
    r.subjectId = readText(j, "subjectId");
    r.domain = readDomain(j, "domain");
    r.name = readText(j, "name");
    r.raw = optReal(j, "raw");
    r.unit = readText(j, "unit");
    r.rounds = asReals(member(j, "rounds"));
    r.variance = optReal(j, "variance");
    r.validity = decode<ValidityVerdict>(member(j, "validity"));
    r.note = readText(j, "note");
    return r;
}

Json encode(const ReferenceLine& l)
{
    Json j = Json::object();
    j["subjectId"] = l.subjectId;
    j["value"] = finite(l.value);
    j["unit"] = l.unit;
    // The raw text is stored, not the label for display, because lineSourceFromRaw searches the
    // raw texts only.
    j["source"] = std::string(lineSourceRaw(l.source));
    j["isHypothesis"] = l.isHypothesis;
    return j;
}

template <>
ReferenceLine decode<ReferenceLine>(const Json& j)
{
    return ReferenceLine{readText(j, "subjectId"), readReal(j, "value"), readText(j, "unit"),
                         readSource(j, "source"), readBool(j, "isHypothesis")};
}

// Rows and lines keep the order of their vectors. One unwritable real in any row or line stops the
// whole card, so no card with gaps is produced.
Json encode(const Scorecard& s)
{
    Json j = Json::object();
    j["candidate"] = encode(s.candidate);
    Json rows = Json::array();
    for (const RawScoreRow& r : s.rows)
        rows.push_back(encode(r));
    j["rows"] = std::move(rows);
    Json lines = Json::array();
    for (const ReferenceLine& l : s.lines)
        lines.push_back(encode(l));
    j["lines"] = std::move(lines);
    j["generatedAt"] = date(s.generatedAt);
    return j;
}

template <>
Scorecard decode<Scorecard>(const Json& j)
{
    Scorecard s;
    s.candidate = decode<CandidateRef>(member(j, "candidate"));
    // Both lists must be present as arrays, though either may be empty.
    s.rows = decodeList<RawScoreRow>(member(j, "rows"));
    s.lines = decodeList<ReferenceLine>(member(j, "lines"));
    s.generatedAt = readDate(j, "generatedAt");
    return s;
}

Json encode(const DomainProfileEntry& e)
{
    Json j = Json::object();
    j["domain"] = std::string(domainCode(e.domain));
    if (e.ratio)
        j["ratio"] = finite(*e.ratio);
    // Tests whether a value is present, not whether it is true: a domain that was not reached is
    // written as false, and only an undecided one has no key.
    if (e.reached)
        j["reached"] = *e.reached;
    return j;
}

template <>
DomainProfileEntry decode<DomainProfileEntry>(const Json& j)
{
    return DomainProfileEntry{readDomain(j, "domain"), optReal(j, "ratio"), optBool(j, "reached")};
}

Json encode(const EvidenceFootnote& f)
{
    Json j = Json::object();
    j["subjectId"] = f.subjectId;
    j["why"] = f.why;
    // The key here is "lineSource", whereas a reference line stores the same kind of value under
    // "source".
    j["lineSource"] = std::string(lineSourceRaw(f.lineSource));
    return j;
}

template <>
EvidenceFootnote decode<EvidenceFootnote>(const Json& j)
{
    return EvidenceFootnote{readText(j, "subjectId"), readText(j, "why"), readSource(j, "lineSource")};
}

Json encode(const Verdict& v)
{
    Json j = Json::object();
    j["reached"] = texts(v.reached);
    j["below"] = texts(v.below);
    j["summary"] = v.summary;
    j["honestyStatement"] = v.honestyStatement;
    return j;
}

template <>
Verdict decode<Verdict>(const Json& j)
{
    // The reached and below lists have the same type, so swapping these two reads would compile
    // and turn the verdict around.
    return Verdict{asTexts(member(j, "reached")), asTexts(member(j, "below")), readText(j, "summary"),
                   readText(j, "honestyStatement")};
}

Json encode(const NormSnapshot& n)
{
    Json j = Json::object();
    j["n"] = n.n;
    j["status"] = n.status;
    return j;
}

template <>
NormSnapshot decode<NormSnapshot>(const Json& j)
{
    return NormSnapshot{readInt(j, "n"), readText(j, "status")};
}

Json encode(const TrialStamp& s)
{
    Json j = Json::object();
    j["onsetUptime"] = finite(s.onsetUptime);
    j["responseUptime"] = finite(s.responseUptime);
    // As with reached above, a wrong answer is written as false, and the key is missing only when
    // correctness was not recorded.
    if (s.correct)
        j["correct"] = *s.correct;
    j["round"] = s.round;
    j["frameDrop"] = s.frameDrop;
    if (s.onsetBasis)
        j["onsetBasis"] = *s.onsetBasis;
    if (s.renderLatencyMs)
        j["renderLatencyMs"] = finite(*s.renderLatencyMs);
    if (s.rtMs)
        j["rtMs"] = finite(*s.rtMs);
    return j;
}

template <>
TrialStamp decode<TrialStamp>(const Json& j)
{
    // Optional members use the opt readers and the rest the read ones; this split has to mirror
    // the conditions in encode.
    TrialStamp s;
    s.onsetUptime = readReal(j, "onsetUptime");
    s.responseUptime = readReal(j, "responseUptime");
    s.correct = optBool(j, "correct");
    s.round = readInt(j, "round");
    s.frameDrop = readBool(j, "frameDrop");
    s.onsetBasis = optText(j, "onsetBasis");
    s.renderLatencyMs = optReal(j, "renderLatencyMs");
    s.rtMs = optReal(j, "rtMs");
    return s;
}

} // namespace jsonio

// Generates the public pair for one record type around its throwing pair. It is used outside the
// jsonio namespace because toJson and fromJson are declared there, and below all the encode and
// decode definitions it calls.
#define PINEWICK_RECORD_JSON(T)                                                        \
    std::optional<Json> toJson(const T& value)                                         \
    {                                                                                  \
        return jsonio::writeSafely([&] { return jsonio::encode(value); });            \
    }                                                                                  \
    template <>                                                                        \
    std::optional<T> fromJson<T>(const Json& json)                                     \
    {                                                                                  \
        return jsonio::readSafely<T>([&] { return jsonio::decode<T>(json); });        \
    }

// A new record type needs its own entry in this list. The header only declares fromJson, so a
// forgotten entry compiles and shows up at link time, once something uses it.
PINEWICK_RECORD_JSON(CandidateRef)
PINEWICK_RECORD_JSON(DeviceProfile)
PINEWICK_RECORD_JSON(ConsentRecord)
PINEWICK_RECORD_JSON(TaskResult)
PINEWICK_RECORD_JSON(ValidityVerdict)
PINEWICK_RECORD_JSON(SubjectOutcome)
PINEWICK_RECORD_JSON(RawScoreRow)
PINEWICK_RECORD_JSON(ReferenceLine)
PINEWICK_RECORD_JSON(Scorecard)
PINEWICK_RECORD_JSON(DomainProfileEntry)
PINEWICK_RECORD_JSON(EvidenceFootnote)
PINEWICK_RECORD_JSON(Verdict)
PINEWICK_RECORD_JSON(NormSnapshot)
PINEWICK_RECORD_JSON(TrialStamp)
