/*
 * Checks a blob stream on a field of the current record. Writes made in insert or edit state reach
 * the field, Post keeps them and Cancel brings the posted bytes back; an inner scope ends each
 * write stream before that step. Opening one for writing in browse state, or for reading inside a
 * filter handler, throws.
 */
#include <gtest/gtest.h>

#include "data/mem_blob_stream.h"
#include "data/mem_dataset.h"

using namespace crv;

TEST(MemBlobStream, WritesReadsAndLeavesTheStoredRecordOnCancel) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"COD;1;5;0", "IMG;15;0;0"});
  ds.Open();
  ds.Append();
  {
    TMemBlobStream w(*ds.FieldByName("IMG"), TMemBlobStream::bmWrite);
    EXPECT_EQ(w.Write("hello", 5), 5);
    // Going back to offset 1 overwrites the e in place, so the length stays 5.
    w.Seek(1, TMemBlobStream::soBeginning);
    w.Write("E", 1);
  }
  ds.Post();
  TMemBlobStream r(*ds.FieldByName("IMG"), TMemBlobStream::bmRead);
  char buf[16] = {};
  EXPECT_EQ(r.Read(buf, 16), 5);
  EXPECT_STREQ(buf, "hEllo");
  EXPECT_EQ(r.Seek(-2, TMemBlobStream::soEnd), 3);
  EXPECT_THROW(TMemBlobStream(*ds.FieldByName("IMG"), TMemBlobStream::bmWrite), EDatabaseError);
  ds.Edit();
  {
    TMemBlobStream w(*ds.FieldByName("IMG"), TMemBlobStream::bmWrite);
    w.Write("x", 1);
  }
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("IMG")->AsBytes(), QByteArray("hEllo"));
}

TEST(MemBlobStream, RefusedInsideAFilter) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"IMG;15;0;0"});
  ds.Open();
  ds.Append();
  ds.Post();
  QString error;
  ds.SetOnFilterRecord([&](TDataSet& d, bool&) {
    try {
      TMemBlobStream s(*d.FieldByName("IMG"), TMemBlobStream::bmRead);
    } catch (const EDatabaseError& e) {
      error = e.Message();
    }
  });
  ds.SetFiltered(true);
  EXPECT_EQ(error, "Cannot access field 'IMG' in a filter");
}
