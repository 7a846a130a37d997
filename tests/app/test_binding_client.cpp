// The bindings' link to the session client: the client's parameter callbacks
// reach every binding with the frame's sid.
#include "model/HXData.h"

#include "model/BindingFixture.h"
#include "net/obrBrekClient.h"

TEST_F(BindingTest, SessionClientDeliversServerValues) {
  obrin::obrBrekClient client;
  HXData::SetNetClient(&client);
  ASSERT_EQ(client.m_onMarlotParameterValue, &HXData::_on_data_value);
  ASSERT_NE(client.m_onMarlotParameterChanged, nullptr);
  HXData d(HXET_SWITCH, 77);  // the request goes to an unconnected client
  d.SetDataUser(static_cast<unsigned char>(1));
  const unsigned char zero = 0;
  client.m_onMarlotParameterValue(&client, 77, &zero, 1);
  EXPECT_FALSE(d.IsPending());
  EXPECT_EQ(d.GetDataSize(), 1);
  EXPECT_EQ(d.GetByte(), 0);
  // A change the server sends reaches the binding too.
  const unsigned char one = 1;
  client.m_onMarlotParameterChanged(&client, 77, &one, 1);
  EXPECT_EQ(d.GetByte(), 1);
  HXData::SetNetClient(nullptr);
}
