// The results table's records: RFC 4180 quoting, texts that could run as
// spreadsheet formulas, the columns of every model type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "analysis/units.h"
#include "reports/report.h"
#include "reports/results.h"

namespace {

TEST(ResultsTable, FieldsQuotedAsRfc4180Asks) {
  struct Case { std::vector<std::string> fields; std::string record; };
  for (const Case& c : std::vector<Case>{
           {{"a", "b"}, "a,b\r\n"},
           {{"Dawsonville, GA"}, "\"Dawsonville, GA\"\r\n"},
           {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
           {{"two\nlines", ""}, "\"two\nlines\",\r\n"},
           {{" lead", "trail "}, "\" lead\",\"trail \"\r\n"},
           {{"", "", ""}, ",,\r\n"},
       })
    EXPECT_EQ(csvRecord(c.fields), c.record);
}

class ResultsRows : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDatasetState();
    resetModelsState();
    resetReportsState();
  }
  void TearDown() override { SetUp(); }
  static std::string column(const std::vector<std::string>& row, const std::string& name) {
    const std::vector<std::string> h = resultsHeader();
    for (std::size_t i = 0; i < h.size(); ++i)
      if (h[i] == name) return row.at(i);
    ADD_FAILURE() << name;
    return "";
  }
};

// A well number or location that begins like a formula stays text.
TEST_F(ResultsRows, TextsThatLookLikeFormulasStayTexts) {
  wellInfo.wellNumber = "=1+2";
  wellInfo.location = "@SUM(A1:A9)";
  wellInfo.testDate = "-3";
  const auto row = resultsRow("2026-01-01", "00:00:00");
  EXPECT_EQ(column(row, "well number"), "'=1+2");
  EXPECT_EQ(column(row, "location"), "'@SUM(A1:A9)");
  EXPECT_EQ(column(row, "test date"), "'-3");
}

// Every model type gives a row as long as the header, with its T and K.
TEST_F(ResultsRows, EveryModelTypeFillsTheColumns) {
  for (int type = 1; type <= kModelTypes; ++type) {
    SetUp();
    modelParams.modelType = int16_t(type);
    modelParams.param(1) = 1.0e-4f;
    modelParams.param(2) = 3.0e-3f;
    const auto row = resultsRow("2026-01-01", "00:00:00");
    ASSERT_EQ(row.size(), resultsHeader().size()) << type;
    EXPECT_EQ(column(row, "model type"), std::to_string(type));
    EXPECT_FALSE(column(row, "T").empty()) << type;
    EXPECT_FALSE(column(row, "K").empty()) << type;
    // Nothing current yet: no fitting error is made up.
    EXPECT_EQ(column(row, "fitting error"), "") << type;
  }
  // The high-K models: K and the water column's length Le; T = K b.
  SetUp();
  modelParams.modelType = kHighKConfinedModel;
  modelParams.param(1) = 1.0e-3f;
  modelParams.param(2) = 5.0f;
  const auto highK = resultsRow("", "");
  EXPECT_EQ(column(highK, "parameter 2"), "EFFECTIVE LENGTH Le");
  EXPECT_EQ(column(highK, "unit 2"), "m");
  EXPECT_EQ(column(highK, "T"), "0.122");
  // Model 1: K = T / b with b = 122 m.
  SetUp();
  modelParams.param(2) = 0.0122f;
  EXPECT_EQ(column(resultsRow("", ""), "K"), "0.0001");
}

}  // namespace
